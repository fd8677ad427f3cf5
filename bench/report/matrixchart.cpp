#include "matrixchart.h"

#include "chartaxis.h"
#include "controlcatalogue.h"
#include "reportformat.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int textPixels = 13;
constexpr int countPixels = 11;
constexpr int flatCountPixels = 9;
constexpr double plotTop = 60;
constexpr double plotLeft = 90;
const QColor keyGrey(0x60, 0x60, 0x60);

// Halfway to white: the time until laid out in the shade of its way.
QColor paleShade(const QColor &colour)
{
    return QColor((colour.red() + 255) / 2, (colour.green() + 255) / 2, (colour.blue() + 255) / 2);
}

// What one bar stands for, before it is placed.
struct BarFigures
{
    const RunReport *run;
    size_t group;
    size_t wayIndex;
    int refills;
    MedianConfidence shown;
    MedianConfidence laidOut;
    // Of a refill stopped at the time limit, the share of the text's lines it took; -1 otherwise.
    int stoppedPercent = -1;

    bool laidOutLater() const { return laidOut.median > shown.median; }
    // The highest time drawn for the bar: the count goes above it.
    double top() const
    {
        double top = std::max(shown.median, shown.high);
        if (laidOutLater())
            top = std::max({top, laidOut.median, laidOut.high});
        return top;
    }
};

std::vector<BarFigures> barFigures(const MatrixReport &matrix)
{
    std::vector<BarFigures> figures;
    const std::vector<Way> &ways = matrix.settings.ways;
    for (size_t w = 0; w < matrix.widgets.size(); ++w) {
        for (size_t i = 0; i < ways.size(); ++i) {
            const WayResult *way = matrix.widgets[w].resultOf(ways[i]);
            if (!way || way->refills.empty())
                continue;
            BarFigures bar{&matrix.widgets[w],
                           w,
                           i,
                           int(way->refills.size()),
                           exactMedianInterval(way->values(Figure::Shown, Measure::Wall)),
                           exactMedianInterval(way->values(Figure::LaidOut, Measure::Wall))};
            if (const qsizetype stopped = way->stoppedAtLine(); stopped >= 0)
                bar.stoppedPercent = stoppedShare(stopped, matrix.widgets[w].lines).toInt();
            if (bar.shown.median > 0)
                figures.push_back(bar);
        }
    }
    return figures;
}

// Whole decades of milliseconds around every median and interval drawn, so that the grid falls
// on 1, 10, 100...
void setDecades(MatrixChartLayout &layout, const std::vector<BarFigures> &figures)
{
    double low = 0, high = 0;
    auto take = [&](double time) {
        if (time <= 0)
            return;
        low = low == 0 ? time : std::min(low, time);
        high = std::max(high, time);
    };
    for (const BarFigures &bar : figures) {
        for (const MedianConfidence *median : {&bar.shown, &bar.laidOut}) {
            if (median == &bar.laidOut && !bar.laidOutLater())
                continue;
            take(median->median);
            if (median->hasInterval()) {
                take(median->low);
                take(median->high);
            }
        }
    }
    layout.lowDecade = std::pow(10, std::floor(std::log10(low)));
    layout.highDecade = std::pow(10, std::ceil(std::log10(high)));
    if (layout.highDecade <= layout.lowDecade)
        layout.highDecade = layout.lowDecade * 10;
}

// The key's texts; a no-break space keeps a figure on the line of its unit.
QString legendText(LegendSwatch swatch)
{
    switch (swatch) {
    case LegendSwatch::Way:
        break;
    case LegendSwatch::Shown:
        return QStringLiteral("Foncé : médiane jusqu'à l'affichage");
    case LegendSwatch::LaidOut:
        return QStringLiteral("Clair, au-dessus : le temps en plus jusqu'à la mise en page "
                              "complète (médiane), quand elle vient plus tard");
    case LegendSwatch::Whisker:
        return QStringLiteral(
                "Moustache : intervalle de confiance à 95\u00a0% de la médiane, exact, "
                "sans hypothèse sur le bruit (93,75\u00a0% pour n\u00a0=\u00a05 ; pas de "
                "moustache sous 5 remplissages)");
    case LegendSwatch::Single:
        return QStringLiteral("Hachures : 1 seul remplissage, une mesure et non une médiane ; "
                              "« arrêté à k\u00a0% » : arrêté à la limite de temps après k\u00a0% "
                              "des lignes, le texte entier aurait pris plus longtemps");
    case LegendSwatch::Count:
        return QStringLiteral("n : remplissages chronométrés de la barre");
    }
    return QString();
}

// The legend at one size, in a column of that width whose top left is the origin.
std::vector<LegendEntry> legendAt(const std::vector<Way> &ways, double width, int pixels)
{
    struct Line
    {
        LegendSwatch swatch;
        QColor colour;
        QString text;
    };
    std::vector<Line> lines;
    for (size_t i = 0; i < ways.size(); ++i)
        lines.push_back({LegendSwatch::Way, wayColour(i), wayName(ways[i])});
    for (LegendSwatch swatch : {LegendSwatch::Shown, LegendSwatch::LaidOut, LegendSwatch::Whisker,
                                LegendSwatch::Single, LegendSwatch::Count})
        lines.push_back({swatch, keyGrey, legendText(swatch)});

    const double swatchWidth = 28, gap = 8;
    const double step = lineStep(chartFont(pixels));
    std::vector<LegendEntry> entries;
    double y = 0;
    for (const Line &line : lines) {
        // A gap between the ways and what the shades and marks mean.
        if (line.swatch == LegendSwatch::Shown)
            y += step / 2;
        LegendEntry entry{line.swatch, line.colour, QRectF(0, y + (step - 14) / 2, swatchWidth, 14),
                          wrappedText(line.text, chartFont(pixels), width - swatchWidth - gap,
                                      false, Qt::AlignLeft)};
        entry.text.box.moveTopLeft(QPointF(swatchWidth + gap, y));
        y = std::max(entry.text.box.bottom(), entry.swatchBox.bottom()) + step / 2;
        entries.push_back(entry);
    }
    return entries;
}

// The legend at the largest size that fits in that height.
std::vector<LegendEntry> legendEntries(const std::vector<Way> &ways, double width,
                                       double height)
{
    for (int pixels = textPixels;; --pixels) {
        std::vector<LegendEntry> entries = legendAt(ways, width, pixels);
        if (pixels == smallestTextPixels || entries.back().text.box.bottom() <= height)
            return entries;
    }
}

// As wide as the longest way's name, within reason: a longer name wraps.
double legendWidth(const std::vector<Way> &ways, const QSize &size)
{
    const QFontMetricsF metrics(chartFont(textPixels));
    double longest = 0;
    for (Way way : ways)
        longest = std::max(longest, std::ceil(metrics.horizontalAdvance(wayName(way))));
    const double most = std::max(80.0, size.width() * 0.3 - 36);
    return 36 + std::clamp(longest, std::min(180.0, most), most);
}

// The widgets' names, each centred on 0 with its top at 0: flat where every one fits its slot in
// at most three lines broken between words; else turned upward, at most longest long, each at the
// largest size whose lines fit side by side in the slot.
std::vector<ChartText> widgetNames(const QStringList &names, double slot, double longest)
{
    std::vector<ChartText> texts;
    for (const QString &name : names) {
        ChartText flat = wrappedText(name, chartFont(textPixels), slot, false, Qt::AlignHCenter,
                                     QTextOption::WordWrap);
        if (flat.lines.size() > 3 || flat.box.width() > slot)
            break;
        texts.push_back(flat);
    }
    if (texts.size() < size_t(names.size())) {
        texts.clear();
        for (const QString &name : names)
            texts.push_back(
                    fittedText(name, textPixels, false, longest, slot, true, Qt::AlignRight));
    }
    for (ChartText &text : texts)
        text.box.moveLeft(-text.box.width() / 2);
    return texts;
}

QString countText(const BarFigures &bar)
{
    if (bar.stoppedPercent >= 0)
        return QStringLiteral("arrêté à %1\u00a0%").arg(bar.stoppedPercent);
    return bar.refills == 1 ? QStringLiteral("1 seul remplissage")
                            : QStringLiteral("n = %1").arg(bar.refills);
}

// The counts at one size, at the origin, each in one line; none when one is wider than most.
std::vector<ChartText> flatCounts(const std::vector<BarFigures> &figures, int pixels, double most)
{
    std::vector<ChartText> texts;
    for (const BarFigures &bar : figures) {
        texts.push_back(wrappedText(countText(bar), chartFont(pixels), 1e6, false,
                                    Qt::AlignHCenter));
        if (texts.back().box.width() > most)
            return {};
    }
    return texts;
}

// The counts, at the origin: flat at the largest readable size where every one fits across its
// bar, since text turned upward reads worse; else upward, at the largest size whose line fits
// the bar's width.
std::vector<ChartText> countTexts(const std::vector<BarFigures> &figures, double barWidth)
{
    for (int pixels = countPixels; pixels >= flatCountPixels; --pixels) {
        std::vector<ChartText> texts = flatCounts(figures, pixels, barWidth - 2);
        if (!texts.empty())
            return texts;
    }
    std::vector<ChartText> texts;
    int pixels = countPixels;
    while (pixels > smallestTextPixels && lineStep(chartFont(pixels)) > barWidth - 1)
        --pixels;
    for (const BarFigures &bar : figures)
        texts.push_back(
                wrappedText(countText(bar), chartFont(pixels), 1e6, true, Qt::AlignLeft));
    return texts;
}

// How far below the plot's top the highest decade goes so that every count, above its bar, stays
// inside the plot. A bar at a fraction f of the axis has its top at (1 - f) * height + f * room
// below the plot's top; room is the least that leaves each count its own height above it.
double countRoom(const MatrixChartLayout &layout, const std::vector<BarFigures> &figures,
                 const std::vector<ChartText> &counts)
{
    const double height = layout.plot.height();
    const double span = std::log10(layout.highDecade) - std::log10(layout.lowDecade);
    double room = 0;
    for (size_t i = 0; i < figures.size(); ++i) {
        const double f = (std::log10(figures[i].top()) - std::log10(layout.lowDecade)) / span;
        if (f > 0)
            room = std::max(room, (counts[i].box.height() + 4 - (1 - f) * height) / f);
    }
    return std::min(room, height / 2);
}

std::optional<QLineF> whisker(const MedianConfidence &median, double x, const LogAxis &y,
                              double lowDecade)
{
    if (!median.hasInterval())
        return std::nullopt;
    return QLineF(x, y.map(std::max(median.low, lowDecade)), x, y.map(median.high));
}

void placeBars(MatrixChartLayout &layout, const std::vector<BarFigures> &figures, size_t groups,
               const std::vector<Way> &ways)
{
    const QRectF &plot = layout.plot;
    const double groupWidth = plot.width() / double(groups);
    const double barWidth = groupWidth * 0.8 / double(std::max<size_t>(ways.size(), 1));
    const double gap = std::min(1.0, barWidth / 10);
    const std::vector<ChartText> counts = countTexts(figures, barWidth);
    layout.axisTop = plot.top() + countRoom(layout, figures, counts);
    const LogAxis y(layout.lowDecade, layout.highDecade, plot.bottom(), layout.axisTop);
    for (size_t i = 0; i < figures.size(); ++i) {
        const BarFigures &figure = figures[i];
        MatrixBar bar;
        bar.widget = figure.run->widget;
        bar.way = ways[figure.wayIndex];
        bar.refills = figure.refills;
        bar.colour = wayColour(figure.wayIndex);
        const double left = plot.left() + groupWidth * (double(figure.group) + 0.1)
                + barWidth * double(figure.wayIndex);
        bar.shown = QRectF(QPointF(left + gap, y.map(figure.shown.median)),
                           QPointF(left + barWidth - gap, plot.bottom()));
        if (figure.laidOutLater()) {
            bar.laidOut = QRectF(QPointF(bar.shown.left(), y.map(figure.laidOut.median)),
                                 bar.shown.topRight());
            bar.laidOutWhisker
                    = whisker(figure.laidOut, left + barWidth * 2 / 3, y, layout.lowDecade);
        }
        // Side by side where there are two, so that neither hides the other.
        const double shownX = left + barWidth * (bar.laidOutWhisker ? 1.0 / 3 : 0.5);
        bar.shownWhisker = whisker(figure.shown, shownX, y, layout.lowDecade);
        bar.single = figure.refills == 1;
        bar.count = counts[i];
        bar.count.box.moveCenter(QPointF(left + barWidth / 2, 0));
        bar.count.box.moveBottom(y.map(figure.top()) - 3);
        layout.bars.push_back(bar);
    }
}

// Centred above the plot, in as many lines as the image's width asks for.
void placeTitle(MatrixChartLayout &layout, const QSize &size)
{
    layout.title = fittedText(
            QStringLiteral("Lenteur : un remplissage du même texte, widget par widget"), 16, true,
            size.width() - 16, plotTop - 16, false);
    layout.title.box.moveCenter(QPointF(size.width() / 2.0, 29));
    layout.title.box.moveTop(std::max(layout.title.box.top(), 6.0));
}

// Upward along the plot's left side, wrapped where the plot is shorter than the title is long.
void placeAxisTitle(MatrixChartLayout &layout)
{
    layout.axisTitle
            = fittedText(QStringLiteral("Médiane d'un remplissage, ms (échelle logarithmique)"),
                         textPixels, false, layout.plot.height(), 40, true);
    const double width = layout.axisTitle.box.width();
    layout.axisTitle.box.moveCenter(
            QPointF(std::max(20.0, 4 + width / 2), layout.plot.center().y()));
}

void drawHatching(QPainter &painter, const QRectF &rect)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::BDiagPattern));
    painter.drawRect(rect);
}

void drawWhisker(QPainter &painter, const QLineF &line, double capHalf)
{
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(line);
    for (const QPointF &end : {line.p1(), line.p2()})
        painter.drawLine(QPointF(end.x() - capHalf, end.y()), QPointF(end.x() + capHalf, end.y()));
}

void drawBar(QPainter &painter, const MatrixBar &bar)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar.colour);
    painter.drawRect(bar.shown);
    if (bar.laidOut) {
        painter.setBrush(paleShade(bar.colour));
        painter.drawRect(*bar.laidOut);
    }
    if (bar.single)
        drawHatching(painter, bar.laidOut ? bar.shown.united(*bar.laidOut) : bar.shown);
    const double capHalf = std::min(4.0, bar.shown.width() / 4);
    for (const std::optional<QLineF> &line : {bar.shownWhisker, bar.laidOutWhisker})
        if (line)
            drawWhisker(painter, *line, capHalf);
    painter.setPen(Qt::black);
    drawChartText(painter, bar.count);
}

void drawSwatch(QPainter &painter, const LegendEntry &entry)
{
    const QRectF &box = entry.swatchBox;
    painter.setPen(Qt::NoPen);
    switch (entry.swatch) {
    case LegendSwatch::Way:
        painter.setBrush(entry.colour);
        painter.drawRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2));
        painter.setBrush(paleShade(entry.colour));
        painter.drawRect(QRectF(box.topLeft(), QSizeF(box.width(), box.height() / 2)));
        break;
    case LegendSwatch::Shown:
    case LegendSwatch::Single:
        painter.setBrush(entry.colour);
        painter.drawRect(box);
        if (entry.swatch == LegendSwatch::Single)
            drawHatching(painter, box);
        break;
    case LegendSwatch::LaidOut:
        painter.setBrush(paleShade(entry.colour));
        painter.drawRect(box);
        break;
    case LegendSwatch::Whisker:
        drawWhisker(painter, QLineF(box.center().x(), box.top(), box.center().x(), box.bottom()),
                    4);
        break;
    case LegendSwatch::Count:
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("n"));
        break;
    }
}

// Where each widget of the matrix goes: the widgets of a toolkit together, the toolkits in the
// order their first widget comes, and within one the widgets in their own order.
std::vector<size_t> toolkitSlots(const MatrixReport &matrix, QStringList *toolkits)
{
    for (const RunReport &run : matrix.widgets)
        if (!toolkits->contains(widgetToolkit(run.widget)))
            toolkits->append(widgetToolkit(run.widget));
    std::vector<size_t> slotOf(matrix.widgets.size());
    size_t slot = 0;
    for (const QString &toolkit : *toolkits)
        for (size_t w = 0; w < matrix.widgets.size(); ++w)
            if (widgetToolkit(matrix.widgets[w].widget) == toolkit)
                slotOf[w] = slot++;
    return slotOf;
}

// Each toolkit's name centred under its widgets' names, the line between two toolkits down to
// the bottom of the names.
void placeToolkits(MatrixChartLayout &layout, const MatrixReport &matrix,
                   const QStringList &toolkits, double groupWidth, double namesBottom)
{
    size_t first = 0;
    for (const QString &toolkit : toolkits) {
        size_t count = 0;
        for (const RunReport &run : matrix.widgets)
            count += widgetToolkit(run.widget) == toolkit ? 1 : 0;
        const double left = plotLeft + groupWidth * double(first);
        if (first > 0)
            layout.toolkitSeparators.emplace_back(left, layout.plot.top(), left, namesBottom + 26);
        if (!toolkit.isEmpty()) {
            ChartText name = fittedText(toolkit, textPixels, true, groupWidth * double(count) - 6,
                                        22, false);
            name.box.moveCenter(QPointF(left + groupWidth * double(count) / 2, 0));
            name.box.moveTop(namesBottom + 4);
            layout.toolkitNames.push_back(name);
        }
        first += count;
    }
}

} // namespace

MatrixChartLayout matrixChartLayout(const MatrixReport &matrix, const QSize &size)
{
    MatrixChartLayout layout;
    const std::vector<Way> &ways = matrix.settings.ways;
    const double legend = legendWidth(ways, size);
    const double right = size.width() - legend - 28;
    const double groupWidth
            = (right - plotLeft) / double(std::max<size_t>(matrix.widgets.size(), 1));
    QStringList toolkits;
    const std::vector<size_t> slotOf = toolkitSlots(matrix, &toolkits);
    QStringList names(qsizetype(matrix.widgets.size()));
    for (size_t w = 0; w < matrix.widgets.size(); ++w)
        names[qsizetype(slotOf[w])] = controlName(matrix.widgets[w].widget);
    std::vector<ChartText> texts = widgetNames(names, groupWidth - 6, size.height() * 0.3);
    double namesHeight = 0;
    for (const ChartText &text : texts)
        namesHeight = std::max(namesHeight, text.box.height());
    // The plot gives up its height to the names, never the names their length to the plot; the
    // toolkits' names take a line under them.
    const bool namedToolkits = toolkits.size() > 1 || !toolkits.value(0).isEmpty();
    const double toolkitLine = namedToolkits ? 26 : 0;
    const double bottom = size.height() - std::max(70.0, namesHeight + 16 + toolkitLine);
    layout.plot = QRectF(QPointF(plotLeft, plotTop), QPointF(right, bottom));
    layout.axisTop = plotTop;
    placeTitle(layout, size);

    std::vector<BarFigures> figures = barFigures(matrix);
    if (figures.empty())
        return layout;
    for (BarFigures &figure : figures)
        figure.group = slotOf[figure.group];
    for (size_t w = 0; w < texts.size(); ++w) {
        texts[w].box.translate(plotLeft + groupWidth * (double(w) + 0.5), bottom + 6);
        layout.widgetNames.push_back(texts[w]);
    }
    if (namedToolkits)
        placeToolkits(layout, matrix, toolkits, groupWidth, bottom + 6 + namesHeight);
    layout.legend = legendEntries(ways, legend - 8, size.height() - plotTop - 12);
    for (LegendEntry &entry : layout.legend) {
        entry.swatchBox.translate(right + 20, plotTop + 4);
        entry.text.box.translate(right + 20, plotTop + 4);
    }
    placeAxisTitle(layout);
    setDecades(layout, figures);
    placeBars(layout, figures, matrix.widgets.size(), ways);
    return layout;
}

QImage matrixChart(const MatrixReport &matrix, const QSize &size)
{
    const MatrixChartLayout layout = matrixChartLayout(matrix, size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chartFont(textPixels));
    drawChartText(painter, layout.title);
    if (layout.bars.empty()) {
        painter.drawText(layout.plot, Qt::AlignCenter, QStringLiteral("Aucune mesure"));
        return image;
    }
    const LogAxis y(layout.lowDecade, layout.highDecade, layout.plot.bottom(), layout.axisTop);
    drawDecades(painter, layout.plot, y, layout.lowDecade, layout.highDecade);
    drawChartText(painter, layout.axisTitle);
    for (const MatrixBar &bar : layout.bars)
        drawBar(painter, bar);
    painter.setPen(QPen(keyGrey, 1, Qt::DashLine));
    for (const QLineF &separator : layout.toolkitSeparators)
        painter.drawLine(separator);
    painter.setPen(Qt::black);
    for (const ChartText &name : layout.widgetNames)
        drawChartText(painter, name);
    for (const ChartText &name : layout.toolkitNames)
        drawChartText(painter, name);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(layout.plot);
    for (const LegendEntry &entry : layout.legend) {
        drawSwatch(painter, entry);
        painter.setPen(Qt::black);
        drawChartText(painter, entry.text);
    }
    return image;
}
