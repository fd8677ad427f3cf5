/*
 * Draws the benchmark's reports as images, times on a logarithmic axis. Both charts first scan the
 * medians for their range, widen it to whole decades, build a LogAxis from it, and then draw the
 * grid, the data and a legend to the right of the plot. A median of zero or less has no logarithm
 * and is skipped throughout; when no other is left, the image says so instead. The painter's pen,
 * brush and font carry over from one step to the next, so the order of the drawing calls matters.
 */
#include "chart.h"

#include "controlcatalogue.h"
#include "filesize.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Taken by position modulo the table's size, in the data and in the legend alike: a sixth strategy
// gets the first colour again.
const QColor lineColours[]
        = {QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0x60, 0xae), QColor(0x27, 0xae, 0x60),
           QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x84, 0x00)};

// Maps a value to a coordinate on a logarithmic axis.
class LogAxis
{
public:
    // Both low and high must be above zero. The coordinate from belongs to low and may be the
    // larger one: the vertical axes pass the plot's bottom first, since y grows downwards.
    LogAxis(double low, double high, double from, double to)
        : m_low(std::log10(low)), m_high(std::log10(high)), m_from(from), m_to(to)
    {
    }
    double map(double value) const
    {
        // Equal ends would divide by zero, hence the span of 1. With 1 to 100 mapped onto 570 to
        // 60, the value 10 lies halfway, at 315. Values outside the ends are not clamped.
        const double span = m_high > m_low ? m_high - m_low : 1;
        return m_from + (std::log10(value) - m_low) / span * (m_to - m_from);
    }

private:
    // The first two hold logarithms, not the values given; the last two are plain coordinates.
    double m_low, m_high, m_from, m_to;
};

// The title, centred at the top, in a larger bold font; the painter's font is left at 13 px.
void drawTitle(QPainter &painter, const QSize &size, const QString &title)
{
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 14, size.width(), 30), Qt::AlignCenter, title);
    font.setPixelSize(13);
    font.setBold(false);
    painter.setFont(font);
}

// Horizontal grid lines and their labels at every decade from low to high.
void drawDecades(QPainter &painter, const QRectF &plot, const LogAxis &y, double low, double high)
{
    // The small margin keeps the last decade when repeated multiplication has rounded it slightly
    // above high; the next one is ten times larger and stays out.
    for (double decade = low; decade <= high * 1.001; decade *= 10) {
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawLine(QPointF(plot.left(), y.map(decade)), QPointF(plot.right(), y.map(decade)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y.map(decade) - 10, plot.left() - 8, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(decade, 'g', 6));
    }
}

void drawVerticalTitle(QPainter &painter, const QRectF &plot, const QString &title)
{
    painter.save();
    // The origin moves to the middle of the plot's height before the turn, so the text reads
    // upwards, centred on the axis. In the turned system the rectangle's width runs along the
    // plot's height.
    painter.translate(20, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -12, plot.height(), 24), Qt::AlignCenter, title);
    painter.restore();
}

} // namespace

// The sizes must be above zero and in ascending order, as the first and the last are taken for the
// ends of the horizontal axis.
QImage sweepChart(const SweepReport &sweep, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The margins hold the decade labels on the left and the legend on the right. At 1000 by 640
    // the plot runs from 90 to 610 across and from 60 to 570 down.
    const QRectF plot(90, 60, size.width() - 90 - 390, size.height() - 130);
    double lowTime = 0, highTime = 0;
    for (const SweepPoint &point : sweep.points) {
        for (double median : {point.shown.median, point.laidOut.median}) {
            if (median <= 0)
                continue;
            // Zero stands for no value yet, which is unambiguous because such medians were skipped
            // just above.
            lowTime = lowTime == 0 ? median : std::min(lowTime, median);
            highTime = std::max(highTime, median);
        }
    }
    // Must come before the logarithms below: with no usable median lowTime is still 0.
    if (sweep.sizes.empty() || highTime <= 0) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Aucune mesure"));
        return image;
    }
    // Whole decades of milliseconds, so that the grid falls on 1, 10, 100...
    const double lowDecade = std::pow(10, std::floor(std::log10(lowTime)));
    // Medians from 3.2 to 450 ms give an axis from 1 to 1000.
    const double highDecade = std::pow(10, std::ceil(std::log10(highTime)));
    const double lowSize = double(sweep.sizes.front());
    const double highSize = double(sweep.sizes.back());
    // A single size would leave the axis without length, so it is stretched to twice that size and
    // the points stand at the left edge.
    const LogAxis x(lowSize, highSize > lowSize ? highSize : lowSize * 2, plot.left(),
                    plot.right());
    const LogAxis y(lowDecade, highDecade > lowDecade ? highDecade : lowDecade * 10, plot.bottom(),
                    plot.top());

    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    drawDecades(painter, plot, y, lowDecade, highDecade);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (qint64 bytes : sweep.sizes) {
        painter.drawLine(QPointF(x.map(bytes), plot.top()), QPointF(x.map(bytes), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x.map(bytes) - 50, plot.bottom() + 6, 100, 20), Qt::AlignCenter,
                         QString::fromStdString(FormatByteSize(bytes)));
        // Back to grey for the next size's grid line, after the black label.
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(plot);

    painter.drawText(QRectF(plot.left(), plot.bottom() + 30, plot.width(), 24), Qt::AlignCenter,
                     QStringLiteral("Taille du texte (échelle logarithmique)"));
    drawVerticalTitle(painter, plot,
                      QStringLiteral("Médiane d'un remplissage, ms (échelle logarithmique)"));
    drawTitle(painter, size,
              QStringLiteral("Lenteur : temps d'un remplissage selon la taille du texte, %1")
                      .arg(controlName(sweep.widget)));

    double legendY = plot.top() + 10;
    for (size_t i = 0; i < sweep.strategies.size(); ++i) {
        const Strategy strategy = sweep.strategies[i];
        const QColor colour = lineColours[i % std::size(lineColours)];
        // Until shown in a solid line, until laid out to the end in a dashed one.
        for (const Figure figure : {Figure::Shown, Figure::LaidOut}) {
            QPainterPath path;
            for (const SweepPoint &point : sweep.points) {
                const double median
                        = figure == Figure::Shown ? point.shown.median : point.laidOut.median;
                // The line joins the points in the order of the report. A skipped point leaves no
                // gap: its neighbours are joined directly.
                if (point.strategy != strategy || median <= 0)
                    continue;
                const QPointF at(x.map(point.bytes), y.map(median));
                path.elementCount() == 0 ? path.moveTo(at) : path.lineTo(at);
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(at, 3.5, 3.5);
            }
            // Without this the path would be filled with the colour left from the dots.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(
                    QPen(colour, 2.5, figure == Figure::Shown ? Qt::SolidLine : Qt::DashLine));
            painter.drawPath(path);
        }

        const double legendX = plot.right() + 20;
        painter.setPen(QPen(colour, 2.5));
        painter.drawLine(QPointF(legendX, legendY), QPointF(legendX + 28, legendY));
        painter.setPen(Qt::black);
        // A strategy without a fitted exponent is shown with 0.00.
        const double k = sweep.exponents.count(strategy) ? sweep.exponents.at(strategy) : 0;
        const double laidOutK
                = sweep.laidOutExponents.count(strategy) ? sweep.laidOutExponents.at(strategy) : 0;
        painter.drawText(QRectF(legendX + 36, legendY - 10, size.width() - legendX - 44, 20),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 (k = %2 / %3)")
                                 .arg(strategyName(strategy), QString::number(k, 'f', 2),
                                      QString::number(laidOutK, 'f', 2)));
        legendY += 26;
    }
    painter.setPen(Qt::black);
    // The loop has left legendY one step below the last entry, where this note begins.
    painter.drawText(QRectF(plot.right() + 20, legendY, size.width() - plot.right() - 28, 40),
                     Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Trait plein : jusqu'à l'affichage ; tirets : jusqu'à la "
                                    "mise en page complète (k affiché / mis en page)"));
    return image;
}

QImage matrixChart(const MatrixReport &matrix, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);

    const QRectF plot(90, 60, size.width() - 90 - 300, size.height() - 130);
    double lowTime = 0, highTime = 0;
    for (const RunReport &run : matrix.widgets) {
        for (const WayResult &way : run.ways) {
            for (Figure figure : {Figure::Shown, Figure::LaidOut}) {
                const double median = way.summary(figure, Measure::Wall).median;
                if (median <= 0)
                    continue;
                lowTime = lowTime == 0 ? median : std::min(lowTime, median);
                highTime = std::max(highTime, median);
            }
        }
    }
    // Drawn before the test for missing measures, so that an empty chart has its title too.
    drawTitle(painter, size,
              QStringLiteral("Lenteur : un remplissage du même texte, widget par widget"));
    if (matrix.widgets.empty() || highTime <= 0) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Aucune mesure"));
        return image;
    }
    const double lowDecade = std::pow(10, std::floor(std::log10(lowTime)));
    const double highDecade = std::pow(10, std::ceil(std::log10(highTime)));
    const LogAxis y(lowDecade, highDecade > lowDecade ? highDecade : lowDecade * 10, plot.bottom(),
                    plot.top());
    drawDecades(painter, plot, y, lowDecade, highDecade);
    drawVerticalTitle(painter, plot,
                      QStringLiteral("Médiane d'un remplissage, ms (échelle logarithmique)"));

    const std::vector<Strategy> &ways = matrix.settings.ways;
    const double groupWidth = plot.width() / double(matrix.widgets.size());
    // The bars share the middle 80 % of a group. At the default width, four widgets get 177.5
    // pixels each, and four ways then get bars of 35.5. The minimum of 1 avoids a division by zero
    // when there are no ways.
    const double barWidth = groupWidth * 0.8 / double(std::max<size_t>(ways.size(), 1));
    for (size_t w = 0; w < matrix.widgets.size(); ++w) {
        const RunReport &run = matrix.widgets[w];
        const double groupLeft = plot.left() + groupWidth * double(w) + groupWidth * 0.1;
        for (size_t i = 0; i < ways.size(); ++i) {
            const WayResult *way = run.way(ways[i]);
            // A widget may have no result for a way. Its place then stays empty, as position and
            // colour follow the index, and past the next test the pointer is known not to be null.
            const double shown = way ? way->summary(Figure::Shown, Measure::Wall).median : 0;
            if (shown <= 0)
                continue;
            const double left = groupLeft + barWidth * double(i);
            const QColor colour = lineColours[i % std::size(lineColours)];
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            // The bar stands on the lowest decade, not on zero, so its height compares logarithms:
            // between 1 and 100 ms, a bar of 10 ms is half as high as the plot.
            painter.drawRect(QRectF(QPointF(left + 1, y.map(shown)),
                                    QPointF(left + barWidth - 1, plot.bottom())));
            // The time until laid out, where the widget lays out later than it shows.
            const double laidOut = way->summary(Figure::LaidOut, Measure::Wall).median;
            // Up to one percent counts as the same moment: after 100 ms shown, 100.5 gets no mark
            // and 102 does.
            if (laidOut > shown * 1.01) {
                painter.setPen(QPen(Qt::black, 2));
                painter.drawLine(QPointF(left + 1, y.map(laidOut)),
                                 QPointF(left + barWidth - 1, y.map(laidOut)));
            }
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(groupLeft, plot.bottom() + 6, groupWidth * 0.8, 20),
                         Qt::AlignCenter, controlName(run.widget));
    }
    // The last bar's brush would otherwise fill the frame and cover the whole plot.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(plot);

    double legendY = plot.top() + 10;
    const double legendX = plot.right() + 20;
    // Every way is listed, even one for which no widget has a bar.
    for (size_t i = 0; i < ways.size(); ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(lineColours[i % std::size(lineColours)]);
        painter.drawRect(QRectF(legendX, legendY - 7, 28, 14));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(legendX + 36, legendY - 10, size.width() - legendX - 44, 20),
                         Qt::AlignLeft | Qt::AlignVCenter, strategyName(ways[i]));
        legendY += 26;
    }
    painter.drawText(QRectF(legendX, legendY, size.width() - legendX - 8, 60),
                     Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Barre : jusqu'à l'affichage ; trait noir : jusqu'à la mise en "
                                    "page complète, quand elle vient plus tard"));
    return image;
}
