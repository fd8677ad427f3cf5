/*
 * Draws a scenario's results as images: boxes of latencies for streams, bars of medians for opened
 * files, and lines of cost along a scanned parameter. The three charts take the same path: gather
 * the rounds by widget, find the least and greatest figure, build an MsAxis from them, then place
 * the marks through its map. drawFrame has to come first, as it paints the background over the
 * whole image and leaves the font that later labels use. Widgets keep the order in which the
 * results first name them, which sets their places and, in the line chart, their colours.
 */
#include "scenariochart.h"

#include "controlcatalogue.h"
#include "statistics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Boxes and legends look colours up by the same index, so reordering these keeps them in step.
const QColor palette[]
        = {QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0x60, 0xae), QColor(0x27, 0xae, 0x60),
           QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x84, 0x00), QColor(0x16, 0xa0, 0x85),
           QColor(0x7f, 0x8c, 0x8d)};

// Wraps round after the seven colours: index 7 gets the colour of index 0 again.
QColor colourAt(size_t index)
{
    return palette[index % std::size(palette)];
}

// Milliseconds on a log axis from the decade below the least value to the one above the most.
class MsAxis
{
public:
    // Rounds outwards to whole decades: 3 to 40 ms gives exponents 0 and 2, an axis from 1 to 100
    // ms. The floor of 0.01 keeps log10 finite for a zero. At least one decade is kept, since map
    // divides by the span: 1 to 1 ms becomes 1 to 10.
    MsAxis(double least, double most, double bottom, double top)
        : m_low(std::floor(std::log10(std::max(least, 0.01)))),
          m_high(std::max(m_low + 1, std::ceil(std::log10(std::max(most, 0.01))))),
          m_bottom(bottom),
          m_top(top)
    {
    }
    // The y of a time, smaller for longer times as y grows downwards. On an axis from 1 to 100 ms
    // between bottom 450 and top 50, 10 ms falls halfway, at 250. Times outside the axis are held
    // at its edge.
    double map(double ms) const
    {
        const double clamped = std::clamp(std::log10(std::max(ms, 1e-6)), m_low, m_high);
        return m_bottom - (clamped - m_low) / (m_high - m_low) * (m_bottom - m_top);
    }
    void draw(QPainter &painter, const QRectF &plot) const
    {
        // Steps through exponents, which are whole numbers, so adding one is exact and the top
        // decade gets its line too.
        for (double decade = m_low; decade <= m_high; ++decade) {
            const double y = map(std::pow(10.0, decade));
            painter.setPen(QColor(0xdd, 0xdd, 0xdd));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            painter.setPen(Qt::black);
            // The label sits in the margin left of the plot, centred on its line.
            painter.drawText(QRectF(0, y - 10, plot.left() - 8, 20),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(std::pow(10.0, decade), 'g', 6));
        }
    }

private:
    // m_low must stay declared before m_high: members are initialised in this order and m_high is
    // computed from m_low. The first two are exponents of ten, the last two pixels.
    double m_low, m_high, m_bottom, m_top;
};

// Takes a copy because it sorts it; callers may pass values in any order, but not an empty vector,
// whose size less one would wrap round.
double quantile(std::vector<double> sorted, double q)
{
    std::sort(sorted.begin(), sorted.end());
    // Interpolates between neighbours: for 10, 20, 30, 40 and q 0.25, the place is 0.75, which
    // gives 17.5.
    const double at = q * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(at));
    // Held to the last element, so that q = 1 reads the maximum and not past the end.
    const size_t above = std::min(sorted.size() - 1, below + 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

void drawFrame(QPainter &painter, const QSize &size, const QRectF &plot, const QString &title,
               const QString &axisTitle)
{
    // A QImage made from a size starts with undefined pixels, so this fill must come before any
    // other drawing.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 10, size.width(), 30), Qt::AlignCenter, title);
    // Set before the save below, so the small plain font outlasts the restore and serves the
    // labels drawn later.
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.save();
    painter.translate(16, plot.center().y());
    painter.rotate(-90);
    // Turned a quarter anticlockwise about the plot's middle, the text runs up the page: the
    // rectangle's width is therefore the plot's height.
    painter.drawText(QRectF(-plot.height() / 2, -10, plot.height(), 20), Qt::AlignCenter,
                     axisTitle);
    painter.restore();
    painter.setPen(Qt::black);
    painter.drawRect(plot);
}

// x is the label's centre. The 44 pixels of height leave room for wrapped names and end just above
// the legends, which the callers place near the image's foot.
void drawLabel(QPainter &painter, const QRectF &plot, double x, double width, const QString &text)
{
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x - width / 2, plot.bottom() + 4, width, 44),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Every stream's latencies, pooled over the rounds, for each widget and way at the first value:
// a group of boxes for each widget, a colour for each way.
QImage streamChart(const ScenarioReport &report, const QSize &size)
{
    // value(0) gives an empty string for an empty list, where indexing would be out of bounds.
    const QString base = report.settings.axis.values.value(0);
    const std::vector<StreamWay> &ways = report.settings.ways;
    QStringList widgets;
    std::map<std::pair<QString, int>, std::vector<double>> latencies;
    for (const StreamResult &run : report.streams) {
        // Rounds at the other values are left to scenarioAxisChart.
        if (run.axisValue != base)
            continue;
        if (!widgets.contains(run.widget))
            widgets.append(run.widget);
        // Latencies are pooled one by one, so a round with more of them weighs more in the
        // quantiles.
        std::vector<double> &values = latencies[{run.widget, int(run.way)}];
        values.insert(values.end(), run.latencyMs.begin(), run.latencyMs.end());
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(80, 50, size.width() - 100, size.height() - 130);
    drawFrame(painter, size, plot,
              QStringLiteral("Latence de chaque lot, de son arrivée à sa peinture"),
              QStringLiteral("ms (échelle logarithmique)"));
    // Starting both ends at one frame keeps the dashed reference line within the axis: latencies
    // of 2 to 9 ms still give an axis up to 100 ms.
    double least = frameMs;
    double most = frameMs;
    for (const auto &[key, values] : latencies)
        for (double v : values) {
            least = std::min(least, v);
            most = std::max(most, v);
        }
    const MsAxis axis(least, most, plot.bottom(), plot.top());
    axis.draw(painter, plot);
    // Drawn before the boxes, which then lie over it.
    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), axis.map(frameMs)),
                     QPointF(plot.right(), axis.map(frameMs)));
    painter.drawText(QRectF(plot.left() + 6, axis.map(frameMs) - 18, 200, 16), Qt::AlignLeft,
                     QStringLiteral("une image, 16,7 ms"));
    const double group = widgets.isEmpty() ? plot.width() : plot.width() / double(widgets.size());
    // The ways share the middle 80 % of a widget's group, a tenth being left free on both sides.
    // With a plot 900 wide, three widgets and two ways, a group is 300 and a slot 120. The max
    // avoids a division by zero where there are no ways.
    const double slot = group * 0.8 / double(std::max<size_t>(1, ways.size()));
    for (qsizetype w = 0; w < widgets.size(); ++w) {
        const double left = plot.left() + group * double(w) + group * 0.1;
        drawLabel(painter, plot, left + group * 0.4, group, controlName(widgets[w]));
        for (size_t i = 0; i < ways.size(); ++i) {
            // A widget without rounds for this way gets an empty vector from the map and a blank
            // slot, so the other ways keep their places and colours.
            const std::vector<double> &values = latencies[{widgets[w], int(ways[i])}];
            if (values.empty())
                continue;
            const double x = left + slot * (double(i) + 0.5);
            const double half = std::min(slot * 0.35, 24.0);
            const QColor colour = colourAt(i);
            painter.setPen(QPen(colour, 2));
            // The whisker runs from the 5th to the 95th centile, the box spans the quartiles, the
            // line across it is the median and the dot the slowest latency.
            painter.drawLine(QPointF(x, axis.map(quantile(values, 0.05))),
                             QPointF(x, axis.map(quantile(values, 0.95))));
            // The 75th centile comes first because it has the smaller y, which makes it the box's
            // top.
            const QRectF box(QPointF(x - half, axis.map(quantile(values, 0.75))),
                             QPointF(x + half, axis.map(quantile(values, 0.25))));
            painter.fillRect(box, colour.lighter(170));
            painter.drawRect(box);
            painter.drawLine(QPointF(x - half, axis.map(quantile(values, 0.5))),
                             QPointF(x + half, axis.map(quantile(values, 0.5))));
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(x, axis.map(quantile(values, 1))), 3, 3);
            // Without this the next drawRect would fill its box with the dot's colour and hide the
            // lighter fill.
            painter.setBrush(Qt::NoBrush);
        }
    }
    // Ways are listed from the settings, so one that left no latencies still has its legend entry.
    for (size_t i = 0; i < ways.size(); ++i) {
        const QRectF swatch(plot.left() + 10 + 240 * double(i), size.height() - 30, 12, 12);
        painter.fillRect(swatch, colourAt(i));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(swatch.right() + 6, swatch.top() - 3, 220, 18), Qt::AlignVCenter,
                         streamWayKey(ways[i]));
    }
    return image;
}

// One bar for each step of opening and closing a file, the median over the rounds at the first
// value of the axis.
QImage openChart(const ScenarioReport &report, const QSize &size)
{
    const QString base = report.settings.axis.values.value(0);
    // Must keep the order and the count of the values array below: the index alone ties a name to
    // its time and colour.
    const QStringList steps{QStringLiteral("1re peinture"), QStringLiteral("mise en page"),
                            QStringLiteral("fin"), QStringLiteral("vidée"),
                            QStringLiteral("détruite")};
    std::map<QString, std::vector<std::vector<double>>> times; // widget: step: rounds
    QStringList widgets;
    for (const OpenResult &run : report.opens) {
        if (run.axisValue != base)
            continue;
        if (!widgets.contains(run.widget))
            widgets.append(run.widget);
        auto &byStep = times[run.widget];
        // Makes the five steps at a widget's first round and changes nothing at the later ones.
        byStep.resize(5);
        const double values[]
                = {run.firstPaintMs, run.laidOutMs, run.endMs, run.clearMs, run.destroyMs};
        // A negative time stands for a step without a figure; it is skipped so that it does not
        // pull the median down.
        for (size_t s = 0; s < 5; ++s)
            if (values[s] >= 0)
                byStep[s].push_back(values[s]);
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(80, 50, size.width() - 100, size.height() - 140);
    drawFrame(painter, size, plot, QStringLiteral("Ouvrir un fichier : médiane de chaque temps"),
              QStringLiteral("ms (échelle logarithmique)"));
    // Starting values that any ordinary time replaces; least stays above most where there was
    // nothing to measure.
    double least = 1e9;
    double most = 0;
    for (const auto &[widget, byStep] : times)
        for (const auto &rounds : byStep)
            if (!rounds.empty()) {
                least = std::min(least, median(rounds));
                most = std::max(most, median(rounds));
            }
    // With no figures the axis falls back to 1 to 10 ms. Otherwise it reaches up to 1 ms at least,
    // even where all the medians are below it.
    const MsAxis axis(least > most ? 1 : least, std::max(most, 1.0), plot.bottom(), plot.top());
    axis.draw(painter, plot);
    const double slot = widgets.isEmpty() ? plot.width() : plot.width() / double(widgets.size());
    for (qsizetype w = 0; w < widgets.size(); ++w) {
        const double left = plot.left() + slot * double(w);
        drawLabel(painter, plot, left + slot / 2, slot, controlName(widgets[w]));
        const double bar = slot * 0.8 / 5;
        for (size_t s = 0; s < 5; ++s) {
            const auto &rounds = times[widgets[w]][s];
            if (rounds.empty())
                continue;
            const double x = left + slot * 0.1 + bar * double(s);
            // Bars stand on the lowest decade, not on zero, so their heights compare as
            // logarithms: on an axis from 1 to 1000 ms, 10 ms fills a third and 100 ms two thirds.
            painter.fillRect(QRectF(QPointF(x, axis.map(median(rounds))),
                                    QPointF(x + bar * 0.9, plot.bottom())),
                             colourAt(s));
        }
    }
    for (qsizetype s = 0; s < steps.size(); ++s) {
        const QRectF swatch(plot.left() + 10 + 150 * double(s), size.height() - 40, 12, 12);
        painter.fillRect(swatch, colourAt(size_t(s)));
        painter.setPen(Qt::black);
        // The swatch's own square, moved to its right and widened to 132 by 18 pixels, holds the
        // step's name.
        painter.drawText(swatch.translated(18, -3).adjusted(0, 0, 120, 6), steps[s]);
    }
    return image;
}

} // namespace

// One line for each widget, or for each widget and way of a stream, through the median cost at
// each scanned value. Both kinds of result are read, so the series come from whichever list is
// filled.
QImage scenarioAxisChart(const ScenarioReport &report, const QSize &size)
{
    const QStringList values = report.settings.axis.values;
    std::map<QString, std::map<QString, std::vector<double>>> costs; // series: value: rounds
    QStringList order;
    // A colour for each widget, a dash for each way: fourteen lines stay told apart.
    QStringList widgets;
    std::map<QString, QPen> pens;
    // Registers the series before looking at the cost, so one whose rounds all lack a figure keeps
    // its legend row and its widget's colour.
    auto add = [&](const QString &widget, int way, const QString &series, const QString &value,
                   double cost) {
        if (!widgets.contains(widget))
            widgets.append(widget);
        if (!order.contains(series)) {
            order.append(series);
            static const Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                  Qt::DashDotLine};
            // Fixed when the series first appears. Ways of one widget share its colour and differ
            // by dash; the dashes repeat after four ways, the colours after seven widgets.
            pens[series] = QPen(colourAt(size_t(widgets.indexOf(widget))), 2,
                                dashes[size_t(way) % std::size(dashes)]);
        }
        if (cost >= 0)
            costs[series][value].push_back(cost);
    };
    // A round counts here by its own 95th centile, and the median is then taken over the rounds,
    // whereas streamChart pools the latencies themselves.
    for (const StreamResult &run : report.streams)
        add(run.widget, int(run.way),
            controlName(run.widget) + QStringLiteral(", ") + streamWayKey(run.way), run.axisValue,
            run.latencySpread().p95);
    // Opening has no ways, so 0 gives these lines the solid dash.
    for (const OpenResult &run : report.opens)
        add(run.widget, 0, controlName(run.widget), run.axisValue, run.laidOutMs);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 280 pixels free to the right of the plot, where the legend goes.
    const QRectF plot(80, 50, size.width() - 360, size.height() - 110);
    const bool stream = report.settings.scenario == Scenario::Stream;
    drawFrame(painter, size, plot, QStringLiteral("Coût selon %1").arg(report.settings.axis.name),
              stream ? QStringLiteral("95e centile de latence, ms (échelle logarithmique)")
                     : QStringLiteral("mise en page entière, ms (échelle logarithmique)"));
    double least = 1e9;
    double most = 0;
    for (const auto &[series, byValue] : costs)
        for (const auto &[value, rounds] : byValue) {
            least = std::min(least, median(rounds));
            most = std::max(most, median(rounds));
        }
    const MsAxis axis(least > most ? 1 : least, std::max(most, 1.0), plot.bottom(), plot.top());
    axis.draw(painter, plot);
    // Values are names to this chart: they are spaced evenly in the order of the settings,
    // whatever their size.
    const double slot = values.isEmpty() ? plot.width() : plot.width() / double(values.size());
    for (qsizetype v = 0; v < values.size(); ++v)
        drawLabel(painter, plot, plot.left() + slot * (double(v) + 0.5), slot, values[v]);
    for (qsizetype s = 0; s < order.size(); ++s) {
        const QPen pen = pens[order[s]];
        painter.setPen(pen);
        QPolygonF line;
        for (qsizetype v = 0; v < values.size(); ++v) {
            const auto &rounds = costs[order[s]][values[v]];
            // A value without figures adds no point, so the line joins its neighbours directly:
            // with nothing at the second of three values, it runs from the first to the third.
            if (!rounds.empty())
                line.append(
                        QPointF(plot.left() + slot * (double(v) + 0.5), axis.map(median(rounds))));
        }
        painter.drawPolyline(line);
        // The circles show which values were measured, and make a series with a single point
        // visible.
        for (const QPointF &point : line)
            painter.drawEllipse(point, 3, 3);
        // Legend rows stand 20 pixels apart, in the order the series first appeared; the sample
        // line carries both colour and dash.
        const QLineF swatch(plot.right() + 16, plot.top() + 20 * double(s) + 1,
                            plot.right() + 40, plot.top() + 20 * double(s) + 1);
        painter.setPen(pen);
        painter.drawLine(swatch);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(swatch.x2() + 6, swatch.y1() - 8, 240, 18), Qt::AlignVCenter,
                         order[s]);
    }
    return image;
}

// Any scenario other than Stream is drawn as an opening. Both charts show the first value of the
// axis; the whole scan is scenarioAxisChart's.
QImage scenarioChart(const ScenarioReport &report, const QSize &size)
{
    return report.settings.scenario == Scenario::Stream ? streamChart(report, size)
                                                        : openChart(report, size);
}
