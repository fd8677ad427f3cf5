/*
 * Builds small benchmark reports by hand and checks the geometry that matrixChartLayout derives
 * from them, together with the exact median interval behind the whiskers. The helpers stack up
 * from refill times to a WayResult, then to a RunReport for one widget, then to a MatrixReport,
 * and the tests read back the bars, whiskers and texts of the resulting layout. Positions are
 * compared with one another rather than with fixed pixels. Vertical positions grow downwards, as
 * in Qt's painting, so a higher mark has the smaller y.
 */
#include "matrixchart.h"
#include "controlcatalogue.h"

#include <QFontMetricsF>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// A way whose refills took these times until shown, each laid out extra milliseconds later.
WayResult wayOf(Way way, const std::vector<double> &shown, double extra = 0)
{
    WayResult result{way, {}, {}, {}, {}};
    // A refill carries two pairs of times, shown and then laid out, with the same value twice in
    // each pair. With extra left at 0 both pairs are equal, which stands for a way laid out the
    // moment it is shown.
    for (size_t i = 0; i < shown.size(); ++i)
        result.refills.push_back(
                {int(i), {{shown[i], shown[i]}, {shown[i] + extra, shown[i] + extra}}});
    return result;
}

// 1 to n milliseconds, out of order, as interleaved rounds give them.
std::vector<double> spread(int n)
{
    std::vector<double> times;
    // Counts down by two from n, then climbs through the values left out: spread(5) gives 5, 3, 1,
    // 2, 4 and spread(4) gives 4, 2, 1, 3.
    for (int i = n; i >= 1; i -= 2)
        times.push_back(i);
    // Starts at the parity the first loop skipped; for n = 1 it starts at 2 and adds nothing.
    for (int i = n % 2 ? 2 : 1; i < n; i += 2)
        times.push_back(i);
    return times;
}

// The list of ways is read from the first widget alone, so there must be at least one widget, and
// the others are expected to hold the same ways.
MatrixReport matrixOf(const std::vector<RunReport> &widgets)
{
    MatrixReport matrix;
    matrix.settings.ways.clear();
    for (const WayResult &way : widgets.front().ways)
        matrix.settings.ways.push_back(way.way);
    matrix.widgets = widgets;
    return matrix;
}

RunReport runOf(const QString &widget, const std::vector<WayResult> &ways)
{
    RunReport run;
    run.widget = widget;
    run.ways = ways;
    return run;
}

// Every way on every widget named, with five refills each, so that each bar has its whiskers and
// its count, at heights that vary from bar to bar.
MatrixReport everyWayOn(const QStringList &widgets)
{
    std::vector<RunReport> runs;
    for (qsizetype w = 0; w < widgets.size(); ++w) {
        std::vector<WayResult> ways;
        for (Way way : allWays()) {
            // The ways gathered so far number the current one, so neighbouring bars differ by a
            // factor of 1.7 until the exponent wraps after 6. On the second widget (w = 1) the
            // third way gets 1.7 to the power 3, about 4.9, and refills from 4.9 to 24.6 ms.
            const double scale = std::pow(1.7, double((w + qsizetype(ways.size())) % 7));
            std::vector<double> times = spread(5);
            for (double &time : times)
                time *= scale;
            // The scale serves as the layout delay too; it is at least 1 ms, so the two times of a
            // refill differ on every bar.
            ways.push_back(wayOf(way, times, scale));
        }
        runs.push_back(runOf(widgets[w], ways));
    }
    return matrixOf(runs);
}

// Whether the text's lines hold all of it, and each fits its box at the font it is drawn with.
bool fitsItsBox(const ChartText &text)
{
    QString joined = text.lines.join(QString());
    QString whole = text.text;
    // Spaces go from both sides because a break between words may swallow one. The other
    // characters must all survive, so a shortened text fails.
    joined.remove(u' ');
    whole.remove(u' ');
    QFont font;
    font.setPixelSize(text.pixelSize);
    const QFontMetricsF metrics(font);
    // An upward text runs along its box's height and stacks its lines across the width, so the two
    // dimensions trade places.
    const double length = text.upward ? text.box.height() : text.box.width();
    const double across = text.upward ? text.box.width() : text.box.height();
    // Half a pixel of slack absorbs rounding between the measured font and the box.
    return joined == whole && metrics.height() * double(text.lines.size()) <= across + 0.5
            && std::all_of(text.lines.begin(), text.lines.end(), [&](const QString &line) {
                   return metrics.horizontalAdvance(line) <= length + 0.5;
               });
}

// The pairs of texts whose boxes overlap; empty when none do.
QStringList overlapping(const std::vector<ChartText> &texts)
{
    QStringList clashes;
    // Starting j after i compares each pair once and no text with itself. Boxes that merely share
    // an edge do not intersect for QRectF.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].box.intersects(texts[j].box))
                clashes << texts[i].text + QStringLiteral(" / ") + texts[j].text;
    return clashes;
}

} // namespace

class tst_Chart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exactMedianInterval_data();
    void exactMedianInterval();
    void barMarks_data();
    void barMarks();
    void whiskerSpansOrderStatistics();
    void textsFitInside_data();
    void textsFitInside();
    void widgetsGroupedByToolkit();
};

void tst_Chart::exactMedianInterval_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("confidence");

    // From 1 to n: the interval is the k-th value from either end, k from the binomial tail.
    QTest::newRow("four: no interval") << 4 << 2.5 << 0.0 << 0.0 << 0.0;
    // The median lies outside the range of five values when all five fall on the same side of it,
    // 2 chances in 32, which leaves 0.9375. Four values would reach only 1 - 2/16 = 0.875, and
    // that row expects zeros instead of an interval.
    QTest::newRow("five: the whole range") << 5 << 3.0 << 1.0 << 5.0 << 1 - 2.0 / 32;
    QTest::newRow("six: the whole range") << 6 << 3.5 << 1.0 << 6.0 << 1 - 2.0 / 64;
    // Leaving out one value at either end has a tail of 1 + 9 = 10 cases in 512, so the confidence
    // is about 0.961.
    QTest::newRow("nine: second to eighth") << 9 << 5.0 << 2.0 << 8.0 << 1 - 2 * 10.0 / 512;
    // Here k is 6: the binomial coefficients of 20 from 0 to 5 add up to 21700, and the confidence
    // is about 0.959.
    QTest::newRow("twenty: sixth to fifteenth")
            << 20 << 10.5 << 6.0 << 15.0 << 1 - 2 * 21700.0 / 1048576;
}

void tst_Chart::exactMedianInterval()
{
    QFETCH(int, samples);
    QFETCH(double, median);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, confidence);
    // The leading colons reach the function under test; without them the name would resolve to
    // this slot.
    const MedianConfidence estimate = ::exactMedianInterval(spread(samples));
    QCOMPARE(estimate.samples, samples);
    QCOMPARE(estimate.median, median);
    // QCOMPARE gives doubles a relative tolerance, which shrinks to nothing at zero: the row of
    // four needs an exact 0.
    QCOMPARE(estimate.low, low);
    QCOMPARE(estimate.high, high);
    QCOMPARE(estimate.confidence, confidence);
}

void tst_Chart::barMarks_data()
{
    QTest::addColumn<int>("refills");
    QTest::addColumn<double>("extra"); // ms from shown to laid out
    QTest::addColumn<bool>("laidOutSegment");
    QTest::addColumn<int>("whiskers");
    QTest::addColumn<QString>("count");

    // Laid out from 86 to 105 ms: the whisker ends on the top decade, with no grid above it.
    QTest::newRow("laid out later") << 20 << 85.0 << true << 2 << "n = 20";
    // With both times equal there is no second segment, and its whisker goes with it.
    QTest::newRow("laid out when shown") << 20 << 0.0 << false << 1 << "n = 20";
    QTest::newRow("five refills") << 5 << 8.0 << true << 2 << "n = 5";
    // Below five refills the whiskers vanish, but the laid-out segment stays.
    QTest::newRow("four refills") << 4 << 8.0 << true << 0 << "n = 4";
    QTest::newRow("one refill") << 1 << 8.0 << true << 0 << "1 seul remplissage";
    QTest::newRow("one refill laid out when shown")
            << 1 << 0.0 << false << 0 << "1 seul remplissage";
}

void tst_Chart::barMarks()
{
    QFETCH(int, refills);
    QFETCH(double, extra);
    QFETCH(bool, laidOutSegment);
    QFETCH(int, whiskers);
    QFETCH(QString, count);
    const MatrixReport matrix = matrixOf({runOf(
            QStringLiteral("qtextedit"), {wayOf(Way::HomeMade, spread(refills), extra)})});
    const MatrixChartLayout layout = matrixChartLayout(matrix);
    QCOMPARE(int(layout.bars.size()), 1);
    const MatrixBar &bar = layout.bars.front();

    QCOMPARE(bar.refills, refills);
    QCOMPARE(bar.single, refills == 1);
    QCOMPARE(bar.laidOut.has_value(), laidOutSegment);
    // Follows the highest mark drawn so far, which the count has to clear: first the shown bar,
    // then the segment standing on it, then the whisker ends.
    double top = bar.shown.top();
    if (bar.laidOut) {
        QCOMPARE(bar.laidOut->bottom(), bar.shown.top());
        QVERIFY(bar.laidOut->top() < bar.shown.top());
        top = bar.laidOut->top();
    }
    QCOMPARE(int(bar.shownWhisker.has_value()) + int(bar.laidOutWhisker.has_value()), whiskers);
    // Taking both ends of a whisker spares the test from knowing which one is the upper.
    for (const std::optional<QLineF> &whisker : {bar.shownWhisker, bar.laidOutWhisker})
        if (whisker)
            top = std::min({top, whisker->y1(), whisker->y2()});

    QCOMPARE(bar.count.text, count);
    QVERIFY(bar.count.box.bottom() <= top);
    // The first row strains this: laid-out times from 86 to 105 ms put the 15th value, the
    // whisker's upper end, at 100 ms, and the count must still find room above it inside the plot.
    QVERIFY(layout.plot.contains(bar.count.box));
}

// Three ways on one widget: refills of 1 to 20 ms, whose exact interval runs from the 6th to the
// 15th, and two ways that took 6 and 15 ms every time; the whisker ends level with their bars.
void tst_Chart::whiskerSpansOrderStatistics()
{
    const MatrixReport matrix
            = matrixOf({runOf(QStringLiteral("qtextedit"),
                              {wayOf(Way::Standard, spread(20)),
                               wayOf(Way::HomeMade, std::vector<double>(20, 6)),
                               wayOf(Way::DirectLoad, std::vector<double>(20, 15))})});
    const MatrixChartLayout layout = matrixChartLayout(matrix);
    QCOMPARE(int(layout.bars.size()), 3);
    // Must stay ahead of the dereference below, since reading an empty optional is undefined.
    QVERIFY(layout.bars[0].shownWhisker);
    const QLineF whisker = *layout.bars[0].shownWhisker;
    // The bars of the two constant ways act as rulers at 6 and 15 ms, so the test needs no
    // knowledge of the chart's scale. It also pins y1 as the low end and y2 as the high one.
    QCOMPARE(whisker.y1(), layout.bars[1].shown.top());
    QCOMPARE(whisker.y2(), layout.bars[2].shown.top());
}

void tst_Chart::textsFitInside_data()
{
    QTest::addColumn<QStringList>("widgets");
    QTest::addColumn<QSize>("size");

    const QStringList catalogue{"qtextedit", "qplaintextedit", "qscintilla", "quick", "gtk"};
    QStringList many;
    for (int i = 1; i <= 14; ++i)
        many << QStringLiteral("composant-numero-%1").arg(i);

    QTest::newRow("catalogue") << catalogue << QSize(1100, 640);
    QTest::newRow("long name between words")
            << QStringList{"qtextedit",
                           QStringLiteral("un composant de texte au nom très long, ").repeated(4)}
            << QSize(1100, 640);
    // With no space to break at, 150 letters can fit only if the word itself is cut.
    QTest::newRow("long name in one word")
            << QStringList{"qtextedit", QString(150, u'W'), "gtk"} << QSize(1100, 640);
    QTest::newRow("many widgets") << many << QSize(1100, 640);
    QTest::newRow("small image") << catalogue << QSize(560, 400);
}

void tst_Chart::textsFitInside()
{
    QFETCH(QStringList, widgets);
    QFETCH(QSize, size);
    const MatrixReport matrix = everyWayOn(widgets);
    const MatrixChartLayout layout = matrixChartLayout(matrix, size);
    const QRectF image(QPointF(0, 0), size);

    QCOMPARE(int(layout.widgetNames.size()), int(widgets.size()));
    std::vector<ChartText> legend;
    for (const LegendEntry &entry : layout.legend) {
        legend.push_back(entry.text);
        QVERIFY(entry.swatchBox.left() > layout.plot.right());
    }
    std::vector<ChartText> counts;
    for (const MatrixBar &bar : layout.bars)
        counts.push_back(bar.count);
    const std::vector<ChartText> titles{layout.title, layout.axisTitle};
    // Overlaps are looked for within one group at a time; a count over a title, say, would not be
    // noticed here.
    for (const std::vector<ChartText> &texts : {titles, layout.widgetNames, legend, counts}) {
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the texts that clash.
        QCOMPARE(overlapping(texts), QStringList());
        for (const ChartText &text : texts) {
            QVERIFY2(image.contains(text.box), qPrintable(text.text));
            QVERIFY2(fitsItsBox(text), qPrintable(text.text));
        }
    }
    for (const ChartText &name : layout.widgetNames)
        QVERIFY2(name.box.top() > layout.plot.bottom(), qPrintable(name.text));
    for (const ChartText &text : legend)
        QVERIFY2(text.box.left() > layout.plot.right(), qPrintable(text.text));
    QCOMPARE(matrixChart(matrix, size).size(), size);
}

// Widgets of two toolkits measured in turn: each toolkit's widgets side by side, in the order
// they came, its name under theirs, one line between the two toolkits, and every bar over its
// widget's name.
void tst_Chart::widgetsGroupedByToolkit()
{
    // The toolkits come in the order A, B, A, so a layout that kept the order of the report would
    // fail below.
    addWidgetName(QStringLiteral("ta"), QStringLiteral("Vue A1"), QStringLiteral("Boîte A"));
    addWidgetName(QStringLiteral("tb"), QStringLiteral("Vue B1"), QStringLiteral("Boîte B"));
    addWidgetName(QStringLiteral("tc"), QStringLiteral("Vue A2"), QStringLiteral("Boîte A"));
    const MatrixReport matrix = everyWayOn({"ta", "tb", "tc"});
    const MatrixChartLayout layout = matrixChartLayout(matrix);

    QStringList names;
    for (const ChartText &name : layout.widgetNames)
        names << name.text;
    // The parentheses keep the commas of the braced list from splitting the macro's arguments.
    QCOMPARE(names, (QStringList{"Vue A1", "Vue A2", "Vue B1"}));
    QCOMPARE(int(layout.toolkitNames.size()), 2);
    const ChartText &a = layout.toolkitNames[0];
    QCOMPARE(a.text, QStringLiteral("Boîte A"));
    QCOMPARE(layout.toolkitNames[1].text, QStringLiteral("Boîte B"));
    // Under both its widgets' names, between them.
    QVERIFY(a.box.top() > layout.widgetNames[0].box.bottom());
    QVERIFY(a.box.center().x() > layout.widgetNames[0].box.center().x());
    QVERIFY(a.box.center().x() < layout.widgetNames[1].box.center().x());
    QCOMPARE(int(layout.toolkitSeparators.size()), 1);
    const double separator = layout.toolkitSeparators[0].x1();
    QVERIFY(separator > layout.widgetNames[1].box.right());
    QVERIFY(separator < layout.widgetNames[2].box.left());
    for (const MatrixBar &bar : layout.bars) {
        // Gives the place in the drawn order, where "tc" moves ahead of "tb". The three keys must
        // cover every bar, as the result indexes the names directly.
        const qsizetype slot = QStringList{"ta", "tc", "tb"}.indexOf(bar.widget);
        const QRectF &name = layout.widgetNames[size_t(slot)].box;
        // Three widgets sharing the plot evenly take a third of its width each, so a sixth is half
        // a slot: a bar further off would stand over a neighbour's name.
        QVERIFY2(std::abs(bar.shown.center().x() - name.center().x()) < layout.plot.width() / 6,
                 qPrintable(bar.widget));
    }
    QCOMPARE(overlapping(layout.toolkitNames), QStringList());
}

// The .moc file included below is needed because a class with Q_OBJECT is defined in a source file
// rather than a header.
QTEST_MAIN(tst_Chart)
#include "tst_chart.moc"
