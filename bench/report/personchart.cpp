/*
 * Draws the samples of a PersonReport as cumulative distributions, one stepped line per row name,
 * over a logarithmic axis in milliseconds. The results are first pooled by name, stripped of empty
 * curves and sorted; the ends of the sorted samples then fix the axis, which the grid and the
 * lines share. The position of a curve in that list sets both its colour and its line in the
 * legend, so the order of the results shows in the picture.
 */
#include "personchart.h"

#include "chartaxis.h"
#include "charttext.h"
#include "personreport.h"
#include "personscenario.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QSize chartSize(960, 600);

struct Curve
{
    QString name;
    // Ascending and not empty once curvesOf returns: personChart reads the least and the greatest
    // from its ends.
    std::vector<double> sorted;
};

std::vector<Curve> curvesOf(const PersonReport &report)
{
    // A scroll is told by its frames; every other action by its answers on the screen.
    const bool typing = report.settings.scenario != PersonScenario::Scroll;
    std::vector<Curve> curves;
    for (const PersonResult &result : report.results) {
        if (!result.measured())
            continue;
        const QString name = personRowName(result.widget, report.settings.axis.name,
                                           result.axisValue);
        // Rounds and actions of one widget and value share a name, hence a curve; the linear
        // search keeps the curves in the order they first come.
        auto found = std::find_if(curves.begin(), curves.end(),
                                  [&](const Curve &curve) { return curve.name == name; });
        if (found == curves.end())
            found = curves.insert(curves.end(), Curve{name, {}});
        const std::vector<double> &samples = typing ? result.toScreenMs : result.frameIntervalsMs;
        found->sorted.insert(found->sorted.end(), samples.begin(), samples.end());
    }
    // Has to happen before personChart sees the curves: its front() and back() need at least one
    // sample.
    curves.erase(std::remove_if(curves.begin(), curves.end(),
                                [](const Curve &curve) { return curve.sorted.empty(); }),
                 curves.end());
    for (Curve &curve : curves)
        std::sort(curve.sorted.begin(), curve.sorted.end());
    return curves;
}

void drawShares(QPainter &painter, const QRectF &plot)
{
    for (int percent = 0; percent <= 100; percent += 25) {
        const double y = plot.bottom() - plot.height() * percent / 100;
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - 10, plot.left() - 8, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(percent));
    }
}

void drawMsDecades(QPainter &painter, const QRectF &plot, const LogAxis &x, double low, double high)
{
    // Tenfold steps gather rounding errors; the margin of 1.0001 keeps the last decade from being
    // missed when the product lands just above high.
    for (double decade = low; decade <= high * 1.0001; decade *= 10) {
        const double at = x.map(decade);
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at - 40, plot.bottom() + 4, 80, 18), Qt::AlignCenter,
                         QString::number(decade, 'g', 6));
    }
}

QString chartTitle(PersonScenario scenario)
{
    switch (scenario) {
    case PersonScenario::Type:
        return QStringLiteral("Touche jusqu'à l'écran (DAMAGE) : part des touches par latence");
    case PersonScenario::Scroll:
        return QStringLiteral("Défilement : part des images par intervalle entre deux images");
    case PersonScenario::Search:
        return QStringLiteral("Recherche jusqu'à l'écran (DAMAGE) : part des appels par latence");
    case PersonScenario::Edit:
        return QStringLiteral("Édition jusqu'à l'écran (DAMAGE) : part des entrées par latence");
    case PersonScenario::Resize:
        return QStringLiteral("Largeur, retour à la ligne, police jusqu'à l'écran (DAMAGE) : "
                              "part des changements par latence");
    case PersonScenario::Start:
        return QStringLiteral("Démarrage jusqu'au premier dessin du texte (DAMAGE) : part des "
                              "processus par durée");
    }
    return {};
}

} // namespace

QImage personChart(const PersonReport &report)
{
    QImage image(chartSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTitle(painter, chartSize,
              chartTitle(report.settings.scenario));
    painter.setFont(chartFont(13));
    // A scanned value lengthens each curve's name: the legend takes room from the plot.
    const double plotWidth = report.settings.axis.name.isEmpty() ? 620 : 540;
    // With the right edge at 690, the legend has 960 - 690 - 20 = 250 pixels; with an axis the
    // edge is at 610 and it has 330.
    const QRectF plot(70, 50, plotWidth, 490);
    const std::vector<Curve> curves = curvesOf(report);
    // These starting values give an axis from 1 to 10 ms even without curves, so low stays under
    // high. Samples from 0.4 to 37 ms widen it to 0.1 and 100, whole decades on both sides.
    double least = 1;
    double most = 10;
    for (const Curve &curve : curves) {
        // A logarithm needs a positive number: a sample of zero counts as 0.01 here, and is drawn
        // at the left edge below.
        least = std::min(least, std::max(0.01, curve.sorted.front()));
        most = std::max(most, curve.sorted.back());
    }
    const double low = std::pow(10.0, std::floor(std::log10(least)));
    const double high = std::pow(10.0, std::ceil(std::log10(most)));
    const LogAxis x(low, high, plot.left(), plot.right());
    drawShares(painter, plot);
    drawMsDecades(painter, plot, x, low, high);
    painter.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 20), Qt::AlignCenter,
                     QStringLiteral("ms (échelle logarithmique)"));
    for (size_t i = 0; i < curves.size(); ++i) {
        const Curve &curve = curves[i];
        QPolygonF line;
        const double count = double(curve.sorted.size());
        for (size_t k = 0; k < curve.sorted.size(); ++k) {
            const double at = x.map(std::max(low, curve.sorted[k]));
            // Two points at the same x make the step up, and the next sample's first point makes
            // the flat part: of 4 samples, the second rises from 25 % to 50 %, and the last ends
            // at 100 %.
            line << QPointF(at, plot.bottom() - plot.height() * double(k) / count)
                 << QPointF(at, plot.bottom() - plot.height() * double(k + 1) / count);
        }
        painter.setPen(QPen(wayColour(i), 2));
        painter.drawPolyline(line);
        const QRectF legend(plot.right() + 20, plot.top() + 22 * double(i),
                            chartSize.width() - plot.right() - 20, 20);
        painter.fillRect(QRectF(legend.left(), legend.center().y() - 2, 18, 4), wayColour(i));
        painter.setPen(Qt::black);
        painter.drawText(legend.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 (n = %2)").arg(curve.name).arg(curve.sorted.size()));
    }
    if (curves.empty())
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Aucun widget mesuré"));
    return image;
}
