// The report writers and the comparison of saved runs, in the process, on runs made by hand whose
// figures are known.
#include "benchmark.h"
#include "comparison.h"
#include "contextline.h"
#include "jsonreport.h"
#include "matrix.h"
#include "reporter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

// A way whose refills took these times, each laid out 5 ms later.
WayResult wayOf(Way way, const std::vector<double> &shown)
{
    // The one number given for a refill goes into both members of each time pair, so a ratio comes
    // out the same on either clock. A shown time of 20 gives {20, 20} shown and {25, 25} laid out.
    // The added 5 ms is a constant, not a proportion, so the laid-out ratio of two ways differs
    // from their shown ratio.
    WayResult result{way, {}, {}, {}, {}};
    // A refill's round is its index, counted from 0, so two ways built from vectors of the same
    // length cover the same rounds. With vectors of different lengths, the longer way has rounds
    // the other lacks, as in runWithAStoppedWay().
    for (size_t i = 0; i < shown.size(); ++i)
        result.refills.push_back({int(i), {{shown[i], shown[i]}, {shown[i] + 5, shown[i] + 5}}});
    return result;
}

// The home-made way `factor` times the direct load in every round, over a slight drift that
// moves both, for `rounds` rounds.
RunReport runOf(double factor, int rounds = 6, QString digest = QStringLiteral("aa"))
{
    // For the default six rounds the direct load takes 20.0, 20.2, 20.4, 20.6, 20.8 and 21.0 ms.
    // The drift gives each way a spread of its own, which leaves the ratio within a round
    // untouched.
    std::vector<double> direct;
    for (int i = 0; i < rounds; ++i)
        direct.push_back(20.0 + 0.2 * i);
    // Each home-made time is the direct load's time of the same round multiplied by the factor.
    // With 1.1 the pairs are 22.0/20.0, 22.22/20.2 and so on, each 1.1, so the shown ratio and
    // both ends of its interval agree. Laid out, the first pair is 27/25 = 1.08.
    std::vector<double> homeMade;
    for (double time : direct)
        homeMade.push_back(time * factor);
    // The digest and the byte count are what contextOf() later writes as the run's text. Two runs
    // built with the default digest count as measured on the same text; another digest is how a
    // test makes them differ.
    RunReport run;
    run.widget = QStringLiteral("qtextedit");
    run.textDigest = digest;
    run.textBytes = 1000;
    run.lines = 10;
    // The order of the ways matters to the tests: the home-made way is at index 0 and the direct
    // load at index 1 in the saved JSON, where runWithWayChanged() picks them by index and
    // compareAsJson() reads their figures by position.
    run.settings.ways = {Way::HomeMade, Way::DirectLoad};
    run.ways = {wayOf(Way::HomeMade, homeMade), wayOf(Way::DirectLoad, direct)};
    // The ratios are worked out from the refills of the ways, so this comes after run.ways is
    // filled. A test that changes the refills afterwards has to clear the ratios and call it
    // again, as stoppedAfterWholeRefillsIsLeftOut() does.
    addRatios(run);
    return run;
}

// A matrix of one widget whose seven direct steps the limit stopped after 640 of its 1,000 lines,
// at 4 s, beside its append, 100 ms in each of six rounds.
RunReport runWithAStoppedWay()
{
    // The numbers are chosen to be told apart in a report: 640 lines of 1,000 reads as 64 %, 640
    // lines in 4 s as 160 lines a second, and 4000 ms against 100 ms as a ratio of at least 40.
    RunReport run;
    run.widget = QStringLiteral("qtextedit");
    run.textDigest = QStringLiteral("aa");
    run.textBytes = 100000;
    run.lines = 1000;
    run.settings.ways = {Way::DirectSevenSteps, Way::DirectAppend};
    WayResult stopped = wayOf(Way::DirectSevenSteps, {4000});
    // wayOf() makes whole refills only, so the line the refill stopped at and the way's flag are
    // set by hand here. addLastRefill() is the other route to that state, and has its own test
    // below.
    stopped.refills.front().time.stoppedAtLine = 640;
    stopped.stoppedAsSlow = true;
    // The append has six refills and the stopped way a single one, so the two have just one round
    // in common. That is the count of 1 which the CSV row expects in front of at_least.
    run.ways = {stopped, wayOf(Way::DirectAppend, std::vector<double>(6, 100))};
    addRatios(run);
    return run;
}

// The text's digest and size are what tells the comparison that two runs measured the same text.
// Nothing is said here of the platform, the screen or the font; a test that needs them adds them
// through savedRun()'s second argument.
QJsonObject contextOf(const RunReport &run)
{
    return {{QStringLiteral("text"),
             QJsonObject{{QStringLiteral("sha256"), run.textDigest},
                         {QStringLiteral("bytes"), run.textBytes}}}};
}

// With what of a context the comparison checks, besides the text, added or replaced.
QByteArray savedRun(const RunReport &run, const QJsonObject &more = {})
{
    // A key of `more` replaces the whole value of that key and is not merged into it: passing a
    // "text" object would drop both the digest and the byte count written by contextOf().
    QJsonObject context = contextOf(run);
    for (auto it = more.begin(); it != more.end(); ++it)
        context.insert(it.key(), it.value());
    return jsonReport(singleWidgetMatrix(run), context, {});
}

// Only the threshold is set, as a fraction: 0.05 lets a way be 5 % slower. The permissions for
// different contexts and for missing ways keep their defaults.
CompareSettings settingsOf(double threshold)
{
    CompareSettings settings;
    settings.threshold = threshold;
    return settings;
}

// What a run on the offscreen platform records of its platform, its screen and its font.
QJsonObject offscreenContext()
{
    // A default-constructed QJsonValue is a JSON null, so both scale variables are recorded as
    // present and unset. The comparison then names the scale as "×1 à 96 ppp" with no variable
    // after it. The view font is named by its pixel size, 11 px, and not by its point size.
    return {{QStringLiteral("qt"),
             QJsonObject{{QStringLiteral("platform"), QStringLiteral("offscreen")}}},
            {QStringLiteral("screen"),
             QJsonObject{{QStringLiteral("device_pixel_ratio"), 1},
                         {QStringLiteral("logical_dpi"), 96},
                         {QStringLiteral("qt_scale_factor"), QJsonValue()},
                         {QStringLiteral("qt_screen_scale_factors"), QJsonValue()}}},
            {QStringLiteral("font"),
             QJsonObject{{QStringLiteral("family"), QStringLiteral("DejaVu Sans")},
                         {QStringLiteral("pixel_size"), 11},
                         {QStringLiteral("point_size"), 8.25}}}};
}

// That context with one value of one of its objects changed.
QJsonObject offscreenContextWith(const QString &object, const QString &key, const QJsonValue &value)
{
    // QJsonObject hands out its nested objects as copies, so the changed one has to be inserted
    // again, or the context would keep its old value. An object name that the context lacks would
    // add a new object holding this key alone.
    QJsonObject context = offscreenContext();
    QJsonObject changed = context.value(object).toObject();
    changed.insert(key, value);
    context.insert(object, changed);
    return context;
}

// Finds the first ratio of a saved widget for a clock and a figure. The two ways of the ratio are
// not looked at, so it suits a run with a single pair of ways, such as runOf() makes. With no
// match it returns an empty object, whose "pairs" then reads as 0.
QJsonObject ratioIn(const QJsonObject &widget, const QString &clock, const QString &figure)
{
    for (const QJsonValue &value : widget.value(QStringLiteral("ratios")).toArray()) {
        const QJsonObject ratio = value.toObject();
        if (ratio.value(QStringLiteral("clock")) == clock
            && ratio.value(QStringLiteral("figure")) == figure)
            return ratio;
    }
    return {};
}

// One way of a run made by hand: its key and the wall times of its timed refills, shown and laid
// out alike; the refills listed in stopped were stopped partway by the time limit.
struct HandWay
{
    // The key also serves as the way's displayed name in handWay(), so a report on a hand-made run
    // prints the key itself.
    QString way;
    QList<double> times;
    // Holds indexes into times, counted from 0, and not line numbers. The empty default lets a way
    // without a stopped refill be written with its key and times only.
    QList<int> stopped = {};
};
using HandWidget = std::pair<QString, QList<HandWay>>;

// Writes one way as the comparison reads it back from a file. The same time object serves for
// shown and for laid out, and the same number for both clocks, so the two figures of a way have
// the same ratio and a test can hold both against one expected value.
QJsonObject handWay(const HandWay &way)
{
    QJsonArray refills;
    for (qsizetype i = 0; i < way.times.size(); ++i) {
        const QJsonObject time{{QStringLiteral("wall_ms"), way.times[i]},
                               {QStringLiteral("cpu_ms"), way.times[i]}};
        QJsonObject refill{{QStringLiteral("round"), int(i)},
                           {QStringLiteral("shown"), time},
                           {QStringLiteral("laid_out"), time}};
        // A whole refill has no such key at all: its presence is what marks a refill as stopped.
        // The 640 is the same for each stopped refill, whatever its time.
        if (way.stopped.contains(int(i)))
            refill.insert(QStringLiteral("stopped_at_line"), 640);
        refills.append(refill);
    }
    return {{QStringLiteral("way"), way.way},
            {QStringLiteral("name"), way.way},
            {QStringLiteral("refills"), refills}};
}

// A saved run of these widgets and ways, on one text, in the fields the comparison reads; counted
// as a --counts run records it.
QByteArray handMadeRun(const QList<HandWidget> &widgets, bool counted = false)
{
    // The JSON is built here directly rather than through jsonReport(), so that a test can save
    // what a real run would not hold, such as a widget or a way written twice.
    QJsonArray array;
    for (const auto &[key, ways] : widgets) {
        QJsonArray wayArray;
        for (const HandWay &way : ways)
            wayArray.append(handWay(way));
        // The displayed name is the key in capitals, which lets a test see which of the two a
        // message uses: "W, direct-chargement" in the list of missing ways, but "w/maison" in an
        // error about a duplicate.
        array.append(QJsonObject{{QStringLiteral("widget"), key},
                                 {QStringLiteral("name"), key.toUpper()},
                                 {QStringLiteral("ways"), wayArray}});
    }
    // Each hand-made run has the same platform, screen, font and text, so the checks on the
    // context and on the text pass. What a test then sees comes from the times, the ways or the
    // clock.
    QJsonObject context = offscreenContext();
    context.insert(QStringLiteral("text"),
                   QJsonObject{{QStringLiteral("sha256"), QStringLiteral("aa")},
                               {QStringLiteral("bytes"), 1000}});
    QJsonObject root{{QStringLiteral("schema"), QString::fromLatin1(jsonSchema)},
                     {QStringLiteral("context"), context},
                     {QStringLiteral("widgets"), array}};
    // A plain run has no "counts" key. Its presence alone is how a saved run says that its times
    // were taken under callgrind.
    if (counted)
        root.insert(QStringLiteral("counts"),
                    QJsonObject{{QStringLiteral("tool"), QStringLiteral("callgrind")}});
    return QJsonDocument(root).toJson();
}

// A run of one widget whose one way took these times.
QByteArray handMadeRun(const QList<double> &times, const QList<int> &stopped = {})
{
    // The braces nest as a list of widgets, a widget with its ways, and a way with its times,
    // which selects the overload above. The times are given per round, and `stopped` lists indexes
    // among them.
    return handMadeRun({{QStringLiteral("w"), {{QStringLiteral("maison"), times, stopped}}}});
}

} // namespace

// These let QTest::addColumn and QFETCH carry the types in a QVariant. They stand outside the
// unnamed namespace because the macro specialises a template of Qt's at global scope.
Q_DECLARE_METATYPE(ReportFormat)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(RatioEstimate::Bound)
Q_DECLARE_METATYPE(ScenarioReport)

class tst_Reporters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first, to fill a table, then the slot of the
    // plain name once for each row. The class has no fields: each test builds its own runs and
    // nothing passes from one to the next, so their order is free.
    void everyFormatGivesTheRatio_data();
    void everyFormatGivesTheRatio();
    void stoppedWayIsABound_data();
    void stoppedWayIsABound();
    void stoppedAfterWholeRefillsIsLeftOut();
    void jsonIntervalNeedsFivePairs_data();
    void jsonIntervalNeedsFivePairs();
    void compare_data();
    void compare();
    void compareRefusesAnotherText();
    void compareChecksTheContext_data();
    void compareChecksTheContext();
    void compareMarksDifferentPlatforms_data();
    void compareMarksDifferentPlatforms();
    void compareRefusesWhatNoRunWrites_data();
    void compareRefusesWhatNoRunWrites();
    void compareShowsNamesEscaped();
    void compareInEveryFormat_data();
    void compareInEveryFormat();
    void compareAsJson();
    void compareReadsAnOldWayKey();
    void compareGate_data();
    void compareGate();
    void compareRefusesTwice_data();
    void compareRefusesTwice();
    void compareRefusesAnotherClock_data();
    void compareRefusesAnotherClock();
    void compareLeavesStoppedRefillsOut_data();
    void compareLeavesStoppedRefillsOut();
    void compareSaysMissingWays_data();
    void compareSaysMissingWays();
    void compareSaysVersionsThatDiffer_data();
    void compareSaysVersionsThatDiffer();
    void versionLinesSayTheirSource();
    void streamPercentileFromFewBatches_data();
    void streamPercentileFromFewBatches();
    void streamNeverWarmedUpSaysSo();
    void scenarioHeader_data();
    void scenarioHeader();
    void noWidgetKeptUp();
    void textColumnsStayApart();
};

// One row for each writer, with the fragment in which it gives the shown wall-clock ratio of
// runOf(1.1). The ratio and the ends of its interval coincide, since each of the six pairs has a
// ratio of 1.1.
void tst_Reporters::everyFormatGivesTheRatio_data()
{
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << ReportFormat::Text << QStringLiteral("1.100 [1.100–1.100] n=6");
    // After the three figures come the number of pairs and an empty last field. That last field is
    // where a ratio known only as a bound says so, as in the stopped way's row, which ends in
    // at_least.
    QTest::newRow("csv") << ReportFormat::Csv
                         << QStringLiteral("qtextedit,ratio,maison/direct-chargement,,timed,shown,"
                                           "wall,,,1.1000,1.1000,1.1000,6,");
    QTest::newRow("json") << ReportFormat::Json << QStringLiteral("\"pairs\":6");
    QTest::newRow("markdown") << ReportFormat::Markdown << QStringLiteral("1.100");
}

// The same run through each writer names its ratio with its interval and its number of pairs.
void tst_Reporters::everyFormatGivesTheRatio()
{
    QFETCH(ReportFormat, format);
    QFETCH(QString, expected);
    RunOutput output;
    const RunReport run = runOf(1.1);
    output.matrix = singleWidgetMatrix(run);
    output.context = contextOf(run);
    QString written = reporterFor(format)->write(output);
    // The JSON is parsed and written again without spaces, so that a fragment such as "pairs":6 is
    // found whatever indentation the writer uses. Text that did not parse would come out empty and
    // fail the check below.
    if (format == ReportFormat::Json)
        written = QString::fromUtf8(QJsonDocument::fromJson(written.toUtf8()).toJson(
                QJsonDocument::Compact));
    // The written report is cut to its first 2000 characters in the failure message only; the
    // search covers the whole of it.
    QVERIFY2(written.contains(expected), qPrintable(written.left(2000)));
}

// The fragments come from runWithAStoppedWay(): "> 4000.0" is the time the refill had reached, "64
// %" is 640 of 1,000 lines, and "≥ 40.0" is 4000 ms over the append's 100 ms.
void tst_Reporters::stoppedWayIsABound_data()
{
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("text") << ReportFormat::Text
                          << QStringList{QStringLiteral("> 4000.0"), QStringLiteral("arrêté, 64 %"),
                                         QStringLiteral("640 lignes sur 1000"),
                                         QStringLiteral("≥ 40.0 (arrêté)")};
    // The line break inside each fragment pins it to the end of its row. The first is the stopped
    // refill's row; the second is the ratio's, made from one pair although the append has six
    // refills.
    QTest::newRow("csv") << ReportFormat::Csv
                         << QStringList{QStringLiteral(",stopped_at_line=640\n"),
                                        QStringLiteral(",1,at_least\n")};
    QTest::newRow("json") << ReportFormat::Json
                          << QStringList{QStringLiteral("\"stopped_at_line\":640"),
                                         QStringLiteral("\"bound\":\"at_least\"")};
    QTest::newRow("markdown") << ReportFormat::Markdown
                              << QStringList{QStringLiteral("> 4000.0"),
                                             QStringLiteral("1, arrêté après 640 lignes sur 1000"),
                                             QStringLiteral("au moins (arrêté)")};
}

// A refill the limit stopped partway reads, in every format, as a time the whole would have
// passed and a ratio it would have passed too; its lines a second are of the lines it took.
void tst_Reporters::stoppedWayIsABound()
{
    QFETCH(ReportFormat, format);
    QFETCH(QStringList, expected);
    RunOutput output;
    const RunReport run = runWithAStoppedWay();
    // The rate counts the 640 lines taken over the 4 s they took, which is 160. Counting the
    // text's 1,000 lines would give 250, and using the laid-out time of 4,005 ms a little under
    // 160.
    QCOMPARE(run.linesPerSecond(Way::DirectSevenSteps), 160.0);
    // A rate in bytes is not worked out from a refill that stopped partway: it reads as 0 although
    // the run has a text of 100,000 bytes.
    QCOMPARE(run.megabytesPerSecond(Way::DirectSevenSteps), 0.0);
    output.matrix = singleWidgetMatrix(run);
    output.context = contextOf(run);
    output.matrixRun = true;
    output.chart = QStringLiteral("lenteur-matrice.png");
    QString written = reporterFor(format)->write(output);
    if (format == ReportFormat::Json)
        written = QString::fromUtf8(QJsonDocument::fromJson(written.toUtf8()).toJson(
                QJsonDocument::Compact));
    for (const QString &text : expected)
        QVERIFY2(written.contains(text), qPrintable(text + u'\n' + written.left(3000)));
}

// A way whose last refill the limit stopped, after whole ones: that one, of part of the text, is
// left out, and the median and the ratios are the whole refills' own, not bounds.
void tst_Reporters::stoppedAfterWholeRefillsIsLeftOut()
{
    // The run is taken for its append way and its settings. The assignment through the reference
    // replaces the whole of the stopped way inside run.ways, including the flag and the line that
    // the helper had set by hand.
    RunReport run = runWithAStoppedWay();
    WayResult &sevenSteps = run.ways.front();
    sevenSteps = wayOf(Way::DirectSevenSteps, {300, 310, 320, 330, 340});
    RefillTime stopped;
    stopped.shown = stopped.laidOut = {4000, 4000};
    stopped.stoppedAtLine = 960;
    // Round 5 follows the five whole refills, which are rounds 0 to 4. addLastRefill() sees that
    // the refill was stopped and that whole ones came before it: it sets both flags and does not
    // keep the refill among the others, hence the size of 5 below.
    sevenSteps.addLastRefill({5, stopped});
    QVERIFY(sevenSteps.stoppedAsSlow && sevenSteps.stoppedRefillLeftOut);
    QCOMPARE(sevenSteps.refills.size(), size_t(5));
    QCOMPARE(sevenSteps.stoppedAtLine(), qsizetype(-1));
    // The ratios made by the helper came from the refills just replaced. They are cleared first so
    // that the ratio read below is the one from the new refills.
    run.ratios.clear();
    addRatios(run);
    const RatioEstimate ratio = run.ratio(Way::DirectSevenSteps, Way::DirectAppend, Figure::Shown,
                                          Measure::Wall);
    QCOMPARE(ratio.bound, RatioEstimate::Bound::Exact);
    // The pairs are 300/100 to 340/100, that is 3.0, 3.1, 3.2, 3.3 and 3.4, with a median of 3.2.
    // Had the refill of 4000 ms been paired with the append's sixth round, the median would have
    // moved to 3.25.
    QCOMPARE(ratio.ratio, 3.2);
    RunOutput output;
    output.matrix = singleWidgetMatrix(run);
    output.matrixRun = true;
    output.chart = QStringLiteral("lenteur-matrice.png");
    const QString text = reporterFor(ReportFormat::Text)->write(output);
    // "> " is the mark in front of a time known only as a lower bound. The text must have none,
    // and has to say instead that a refill was left out of the medians.
    QVERIFY2(!text.contains(QStringLiteral("> ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("laissé hors des médianes")), qPrintable(text));

    // Stopped at its first refill, it is the way's one measure, and a bound.
    WayResult first{Way::DirectSevenSteps, {}, {}, {}, {}};
    // The same stopped refill on an empty way is kept, because there is nothing else to measure
    // the way by. The line it stopped at is then reported, and nothing counts as left out.
    first.addLastRefill({0, stopped});
    QCOMPARE(first.stoppedAtLine(), qsizetype(960));
    QVERIFY(!first.stoppedRefillLeftOut);
}

// Four and five are the two sides of the limit: five pairs are the fewest for which the report
// gives an interval.
void tst_Reporters::jsonIntervalNeedsFivePairs_data()
{
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("interval");

    QTest::newRow("four pairs") << 4 << false;
    QTest::newRow("five pairs") << 5 << true;
}

void tst_Reporters::jsonIntervalNeedsFivePairs()
{
    QFETCH(int, rounds);
    QFETCH(bool, interval);
    // The run goes through the JSON writer and is parsed again, so the test sees what a script
    // reading the file would see.
    const QJsonObject root = QJsonDocument::fromJson(savedRun(runOf(1.1, rounds))).object();
    const QJsonObject widget = root.value(QStringLiteral("widgets")).toArray().at(0).toObject();
    const QJsonObject ratio = ratioIn(widget, QStringLiteral("wall"), QStringLiteral("shown"));
    QCOMPARE(ratio.value(QStringLiteral("pairs")).toInt(), rounds);
    // isNull() is true of a JSON null and false of an absent key. With four pairs the two ends
    // must therefore be written as null, not dropped, while the ratio and its number of pairs are
    // there in both rows.
    QCOMPARE(ratio.value(QStringLiteral("ci95_low")).isNull(), !interval);
    QCOMPARE(ratio.value(QStringLiteral("ci95_high")).isNull(), !interval);
    QCOMPARE(ratio.value(QStringLiteral("ratio")).toDouble(), 1.1);
}

// The factor multiplies the home-made way's own 1.1: with 1.2 the second run is made at 1.32 times
// the direct load. That is 20 % slower, which is past a threshold of 0.05 and within one of 0.3.
void tst_Reporters::compare_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("regressed");

    QTest::newRow("same") << 1.0 << 0.05 << false;
    QTest::newRow("faster") << 0.8 << 0.05 << false;
    QTest::newRow("slower past the threshold") << 1.2 << 0.05 << true;
    QTest::newRow("slower within the threshold") << 1.2 << 0.3 << false;
}

// The home-made way made slower by a known factor in the second run, the direct load not.
void tst_Reporters::compare()
{
    QFETCH(double, factor);
    QFETCH(double, threshold);
    QFETCH(bool, regressed);
    Comparison comparison;
    QString error;
    // The direct load has the same times in both runs, and the first run is the reference. A
    // factor of 0.8 makes the second run faster, which is no regression however large the change.
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1)),
                         QStringLiteral("après.json"), savedRun(runOf(1.1 * factor)),
                         settingsOf(threshold), &comparison, &error),
             qPrintable(error));
    QCOMPARE(comparison.regressed(), regressed);
    // When nothing regressed the list is empty and the loop does nothing. Otherwise each name must
    // be the home-made way's, by its displayed name or by its key: the unchanged direct load must
    // not be listed.
    for (const QString &regression : regressionNames(comparison))
        QVERIFY2(regression.contains(QStringLiteral("Assign Maison"))
                         || regression.contains(QStringLiteral("maison")),
                 qPrintable(regression));
}

// The two runs have the same times, sizes and ways and differ in the digest alone, so it is the
// digest that gets the second run refused, even though both texts are said to have 1,000 bytes.
void tst_Reporters::compareRefusesAnotherText()
{
    Comparison comparison;
    QString error;
    QVERIFY(!compareRuns(
            QStringLiteral("avant.json"), savedRun(runOf(1.1)), QStringLiteral("après.json"),
            savedRun(runOf(1.1, 6, QStringLiteral("bb"))), CompareSettings(), &comparison, &error));
    QVERIFY2(error.contains(QStringLiteral("pas mesuré le même texte")), qPrintable(error));
}

// A row gives the contexts of the two runs, whether differences are allowed, whether the
// comparison goes through, and what it has to name. One text serves both outcomes, since a
// difference is named in the same words in the refusal and in the warning.
void tst_Reporters::compareChecksTheContext_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("compared");
    // In the error when refused, in the one warning otherwise; empty: no warning.
    QTest::addColumn<QString>("named");

    const QJsonObject offscreen = offscreenContext();
    const QJsonObject xcb = offscreenContextWith(QStringLiteral("qt"), QStringLiteral("platform"),
                                                 QStringLiteral("xcb"));
    const QString platform = QStringLiteral("plateforme Qt offscreen → xcb");
    QTest::newRow("same context") << offscreen << offscreen << false << true << QString();
    QTest::newRow("platform") << offscreen << xcb << false << false << platform;
    QTest::newRow("platform, allowed") << offscreen << xcb << true << true << platform;
    // The message gives the ratio and the logical DPI together, so a change of either one shows
    // the pair on both sides of the arrow: "×1 à 96 ppp → ×2 à 96 ppp".
    QTest::newRow("device pixel ratio")
            << offscreen
            << offscreenContextWith(QStringLiteral("screen"), QStringLiteral("device_pixel_ratio"),
                                    2)
            << false << false << QStringLiteral("échelle de l'écran ×1 à 96 ppp → ×2 à 96 ppp");
    QTest::newRow("logical DPI")
            << offscreen
            << offscreenContextWith(QStringLiteral("screen"), QStringLiteral("logical_dpi"), 120)
            << false << false << QStringLiteral("×1 à 96 ppp → ×1 à 120 ppp");
    // The variable is set in the first run here, so it is quoted on the left of the arrow. The
    // pixel ratio and the DPI are equal on both sides: the variable alone is enough to refuse the
    // comparison.
    QTest::newRow("scale variable")
            << offscreenContextWith(QStringLiteral("screen"),
                                    QStringLiteral("qt_screen_scale_factors"),
                                    QStringLiteral("1.5"))
            << offscreen << false << false
            << QStringLiteral("×1 à 96 ppp (QT_SCREEN_SCALE_FACTORS=1.5) → ×1 à 96 ppp");
    QTest::newRow("font family")
            << offscreen
            << offscreenContextWith(QStringLiteral("font"), QStringLiteral("family"),
                                    QStringLiteral("Liberation Sans"))
            << false << false
            << QStringLiteral("police des vues DejaVu Sans 11 px → Liberation Sans 11 px");
    QTest::newRow("font size")
            << offscreen
            << offscreenContextWith(QStringLiteral("font"), QStringLiteral("pixel_size"), 13)
            << false << false << QStringLiteral("DejaVu Sans 11 px → DejaVu Sans 13 px");
    // A value read from a file must not reach the terminal as an escape sequence.
    QTest::newRow("font family with an escape")
            << offscreen
            << offscreenContextWith(QStringLiteral("font"), QStringLiteral("family"),
                                    QStringLiteral("Sans\x1b[2J"))
            << false << false << QStringLiteral("Sans\\x1b[2J 11 px");
    // A run saved before the context held the screen and the font: only its platform is known.
    QJsonObject older = offscreen;
    // The keys are removed, not set to null, so the first run says nothing of its screen or font.
    // What one run does not record cannot be held against the other: the comparison goes through
    // without a permission, with a warning that lists what is unknown.
    older.remove(QStringLiteral("screen"));
    older.remove(QStringLiteral("font"));
    QTest::newRow("older run")
            << older << offscreen << false << true
            << QStringLiteral("ce que « avant.json » n'enregistre pas : échelle de l'écran, "
                              "police des vues");
    // The unknown screen and font do not hide a difference that is known: the platforms are still
    // compared, and the run is refused for them.
    QTest::newRow("older run on another platform") << older << xcb << false << false << platform;
}

// Two runs whose views painted at another scale, in another font or on another platform
// measured other work: they are refused unless allowed, and what differs is named.
void tst_Reporters::compareChecksTheContext()
{
    // The figures of the two runs are identical, so the outcome depends on the contexts and the
    // permission alone.
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    QFETCH(bool, allowed);
    QFETCH(bool, compared);
    QFETCH(QString, named);
    CompareSettings settings;
    settings.allowDifferentContext = allowed;
    Comparison comparison;
    QString error;
    QCOMPARE(compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1), before),
                         QStringLiteral("après.json"), savedRun(runOf(1.1), after), settings,
                         &comparison, &error),
             compared);
    // A refusal has to name the difference and the option that would allow it, and to stay on one
    // line. No comparison is read after it, hence the return.
    if (!compared) {
        QVERIFY2(error.contains(named), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("--allow-different-context")), qPrintable(error));
        QVERIFY(!error.contains(u'\n'));
        return;
    }
    // A comparison that went through must have figures, so that a row cannot pass on an empty
    // result. It gives one warning when there is something to name and none otherwise.
    QVERIFY(!comparison.figures.empty());
    QCOMPARE(comparison.warnings.size(), named.isEmpty() ? 0 : 1);
    if (!named.isEmpty())
        QVERIFY2(comparison.warnings.first().contains(named),
                 qPrintable(comparison.warnings.first()));
}

// Widgets as a run saved them, each a key and the platform it drew on: empty for a run saved
// before each widget said it.
using WidgetPlatforms = QList<std::pair<QString, QString>>;

// Saves a run whose widgets each have the same times and their own platform, under a context with
// the run's platform. The list must hold at least one widget, since its first is read below
// without a check.
QByteArray savedRunOn(const WidgetPlatforms &widgets, const QString &platform)
{
    // The report is made from a single widget and then emptied, which keeps whatever else
    // singleWidgetMatrix() sets in it and lets the loop below give it the widgets wanted.
    MatrixReport matrix = singleWidgetMatrix(runOf(1.1));
    matrix.widgets.clear();
    for (const auto &[key, widgetPlatform] : widgets) {
        RunReport run = runOf(1.1);
        run.widget = key;
        run.platform = widgetPlatform;
        matrix.widgets.push_back(run);
    }
    QJsonObject context = offscreenContextWith(QStringLiteral("qt"), QStringLiteral("platform"),
                                               platform);
    // offscreenContextWith() says nothing of the text, so the text is added here; without the same
    // text on both sides the runs would not be compared. The widgets share one digest, so the
    // first one's will do.
    context.insert(QStringLiteral("text"), contextOf(matrix.widgets.front()).value(u"text"));
    QJsonObject root = QJsonDocument::fromJson(jsonReport(matrix, context, {})).object();
    // The first widget decides for the whole list: if its platform is empty, the key is taken out
    // of all the widgets. A list must therefore not mix widgets that say their platform with
    // others that do not.
    if (widgets.front().second.isEmpty()) {
        QJsonArray saved = root.value(u"widgets").toArray();
        for (qsizetype i = 0; i < saved.size(); ++i) {
            QJsonObject widget = saved.at(i).toObject();
            widget.remove(QStringLiteral("platform"));
            // The array and its objects are copies, so the widget is put back into the array here
            // and the array into the root below; otherwise the file would still have the key.
            saved.replace(i, widget);
        }
        root.insert(QStringLiteral("widgets"), saved);
    }
    return QJsonDocument(root).toJson();
}

// The marks expected are the sentences shown above the figures. The last column is the CSV's
// platform field on the row of the first figure, which is filled only when that figure's own
// widget is known to have changed platform.
void tst_Reporters::compareMarksDifferentPlatforms_data()
{
    QTest::addColumn<QString>("beforePlatform"); // the runs' Qt platforms
    QTest::addColumn<WidgetPlatforms>("before");
    QTest::addColumn<QString>("afterPlatform");
    QTest::addColumn<WidgetPlatforms>("after");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("csvPlatforms"); // of the first figure

    const QString offscreen = QStringLiteral("offscreen");
    const QString xcb = QStringLiteral("xcb");
    const QString differ = QStringLiteral("Attention : plateformes différentes (offscreen contre "
                                          "xcb) : les chiffres ne se comparent pas");
    QTest::newRow("same platforms")
            << xcb << WidgetPlatforms{{"qtextedit", xcb}} << xcb
            << WidgetPlatforms{{"qtextedit", xcb}} << QStringList() << QString();
    QTest::newRow("offscreen against xcb")
            << offscreen << WidgetPlatforms{{"qtextedit", offscreen}} << xcb
            << WidgetPlatforms{{"qtextedit", xcb}} << QStringList{differ}
            << QStringLiteral("offscreen contre xcb");
    // A run saved before each widget said its platform drew its Qt widgets on the context's.
    QTest::newRow("Qt widget saved before")
            << offscreen << WidgetPlatforms{{"qtextedit", ""}} << xcb
            << WidgetPlatforms{{"qtextedit", xcb}} << QStringList{differ}
            << QStringLiteral("offscreen contre xcb");
    // Of another toolkit's widget it cannot tell: the runs' platforms are marked still.
    QTest::newRow("other toolkit saved before")
            << offscreen << WidgetPlatforms{{"fltk", ""}} << xcb
            << WidgetPlatforms{{"fltk", QStringLiteral("x11")}} << QStringList{differ} << QString();
    // Both runs are on xcb, and only the second widget was drawn elsewhere in the first run. The
    // mark names that widget, and the CSV field is empty because the first figure belongs to
    // qtextedit, which did not change.
    QTest::newRow("one widget of two")
            << xcb << WidgetPlatforms{{"qtextedit", xcb}, {"qplaintextedit", offscreen}} << xcb
            << WidgetPlatforms{{"qtextedit", xcb}, {"qplaintextedit", xcb}}
            << QStringList{QStringLiteral("Attention : plateformes différentes pour "
                                          "QPlainTextEdit (offscreen contre xcb) : les chiffres "
                                          "ne se comparent pas")}
            << QString();
}

// Two runs of different display paths are compared, when allowed, and every format says above
// the figures that they do not compare.
void tst_Reporters::compareMarksDifferentPlatforms()
{
    QFETCH(QString, beforePlatform);
    QFETCH(WidgetPlatforms, before);
    QFETCH(QString, afterPlatform);
    QFETCH(WidgetPlatforms, after);
    QFETCH(QStringList, marks);
    QFETCH(QString, csvPlatforms);
    CompareSettings settings;
    // Without this permission the rows whose two runs have different platforms would be refused
    // before any figure could be marked.
    settings.allowDifferentContext = true;
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), savedRunOn(before, beforePlatform),
                         QStringLiteral("après.json"), savedRunOn(after, afterPlatform), settings,
                         &comparison, &error),
             qPrintable(error));
    QCOMPARE(comparison.platformMarks, marks);
    for (ReportFormat format : {ReportFormat::Text, ReportFormat::Markdown}) {
        const QString written = reporterFor(format)->write(comparison);
        // section() takes the first three lines of the report here: the mark has to be above the
        // figures, not merely somewhere in the report.
        for (const QString &mark : marks)
            QVERIFY2(written.section(u'\n', 0, 2).contains(mark), qPrintable(written));
    }
    const QString csv = reporterFor(ReportFormat::Csv)->write(comparison);
    QCOMPARE(csv.section(u'\n', 1, 1).section(u',', -2, -2), csvPlatforms);
    const QJsonObject json = QJsonDocument::fromJson(
                                     reporterFor(ReportFormat::Json)->write(comparison).toUtf8())
                                     .object();
    QCOMPARE(json.value(u"platform_marks").toArray().toVariantList(), QVariant(marks).toList());
    const QJsonObject figure = json.value(u"figures").toArray().first().toObject();
    // The second run's widgets say their platform in each row of the table, so the first figure
    // can be held against the first widget, even where the first run's platform is unknown.
    QCOMPARE(figure.value(u"after_platform").toString(), after.front().second);
}

// A saved run with one of its ways, the home-made way first, the direct load second, changed as
// told.
QByteArray runWithWayChanged(qsizetype index, const std::function<void(QJsonObject &)> &change)
{
    // Qt's JSON containers return copies, so the way is reached by copying each level on the path
    // from the root, changed, and then put back level by level in the reverse order. Leaving out
    // one of these steps would lose the change. The run has two ways, so the index must be 0 or 1.
    QJsonObject root = QJsonDocument::fromJson(savedRun(runOf(1.1))).object();
    QJsonArray widgets = root.value(QStringLiteral("widgets")).toArray();
    QJsonObject widget = widgets.at(0).toObject();
    QJsonArray ways = widget.value(QStringLiteral("ways")).toArray();
    QJsonObject way = ways.at(index).toObject();
    change(way);
    ways.replace(index, way);
    widget.insert(QStringLiteral("ways"), ways);
    widgets.replace(0, widget);
    root.insert(QStringLiteral("widgets"), widgets);
    return QJsonDocument(root).toJson();
}

// A saved run with the timed refills of its home-made way changed as told.
QByteArray forgedRun(const std::function<void(QJsonArray &)> &forge)
{
    // The callback is used before forgedRun() returns, so capturing it by reference is enough. The
    // refills are read out, changed and inserted again, for the same reason as the levels above
    // them.
    return runWithWayChanged(0, [&forge](QJsonObject &way) {
        QJsonArray refills = way.value(QStringLiteral("refills")).toArray();
        forge(refills);
        way.insert(QStringLiteral("refills"), refills);
    });
}

// Changes the wall time of the first refill's shown figure and nothing else: its CPU time, its
// laid-out time and the other refills stay valid, so a refusal can be traced to this one value.
void setShownTime(QJsonArray &refills, const QJsonValue &time)
{
    QJsonObject refill = refills.at(0).toObject();
    QJsonObject shown = refill.value(QStringLiteral("shown")).toObject();
    shown.insert(QStringLiteral("wall_ms"), time);
    refill.insert(QStringLiteral("shown"), shown);
    refills.replace(0, refill);
}

// Each row breaks one thing in a run that is otherwise valid. The three wrong times, a string of
// digits, a null and a negative number, must give the same message, which names the key by its
// path.
void tst_Reporters::compareRefusesWhatNoRunWrites_data()
{
    QTest::addColumn<QByteArray>("forged");
    QTest::addColumn<QString>("named");

    const QString notATime = QStringLiteral("shown.wall_ms n'est pas une durée");
    QTest::newRow("a string")
            << forgedRun([](QJsonArray &r) { setShownTime(r, QStringLiteral("12")); }) << notATime;
    QTest::newRow("null") << forgedRun([](QJsonArray &r) { setShownTime(r, QJsonValue()); })
                          << notATime;
    QTest::newRow("negative") << forgedRun([](QJsonArray &r) { setShownTime(r, -3.0); })
                              << notATime;
    QTest::newRow("too many refills") << forgedRun([](QJsonArray &r) {
        // The first refill is copied before the array grows, then repeated until there are 2001,
        // one more than the loop's bound. Each copy is a valid refill, so only their number can
        // get the file refused.
        const QJsonValue first = r.at(0);
        while (r.size() <= 2000)
            r.append(first);
    }) << QStringLiteral("plus qu'aucun passage n'en fait");
}

// A time that is no time, or more refills than any run makes, refuses the file and names the key,
// instead of reading as 0 or running for minutes.
void tst_Reporters::compareRefusesWhatNoRunWrites()
{
    QFETCH(QByteArray, forged);
    QFETCH(QString, named);
    Comparison comparison;
    QString error;
    // The changed run is the second one, so the error has to quote « après.json », then the widget
    // and the way where the fault lies, so that someone with two files knows where to look.
    QVERIFY(!compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1)),
                         QStringLiteral("après.json"), forged, CompareSettings(), &comparison,
                         &error));
    QVERIFY2(error.contains(QStringLiteral("« après.json » : qtextedit/maison")), qPrintable(error));
    QVERIFY2(error.contains(named), qPrintable(error));
}

// A saved run with its first widget's name changed.
QByteArray withWidgetName(const QByteArray &run, const QString &name)
{
    // Only the displayed name changes. The widget's key stays as it was, so the widget still meets
    // its counterpart in the other run.
    QJsonObject root = QJsonDocument::fromJson(run).object();
    QJsonArray widgets = root.value(QStringLiteral("widgets")).toArray();
    QJsonObject widget = widgets.at(0).toObject();
    widget.insert(QStringLiteral("name"), name);
    widgets.replace(0, widget);
    root.insert(QStringLiteral("widgets"), widgets);
    return QJsonDocument(root).toJson();
}

// The name comes from a saved file and holds an escape character and a line break. Only the second
// run has it, and the text report shows it, so the second run's name is the one displayed.
void tst_Reporters::compareShowsNamesEscaped()
{
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1)),
                         QStringLiteral("après.json"),
                         withWidgetName(savedRun(runOf(1.1)), QStringLiteral("Vue\x1b[31m\nrouge")),
                         CompareSettings(), &comparison, &error),
             qPrintable(error));
    // An escape character must not come through in any of the three formats tried. The text report
    // is then checked for the exact form, in which the two characters are spelled out as \x1b and
    // \x0a and the name stays on one line.
    for (ReportFormat format : {ReportFormat::Text, ReportFormat::Markdown, ReportFormat::Csv}) {
        const QString report = reporterFor(format)->write(comparison);
        QVERIFY(!report.contains(QChar(0x1b)));
    }
    const QString text = reporterFor(ReportFormat::Text)->write(comparison);
    QVERIFY2(text.contains(QStringLiteral("Vue\\x1b[31m\\x0arouge")), qPrintable(text));
}

// The home-made way 20 % slower in the second run, past the default threshold; the direct load
// unchanged.
bool compareSlowerRun(Comparison *comparison, QString *error)
{
    // The result is false, with the error set, when the runs are refused, so a caller checks it
    // before reading the comparison. The default threshold is 0.05, which compareAsJson() checks;
    // 20 % is well past it.
    return compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1)),
                       QStringLiteral("après.json"), savedRun(runOf(1.1 * 1.2)), CompareSettings(),
                       comparison, error);
}

// The fragments check a known change in each format: a ratio of 1.2 reads "+20.0%" in the text,
// and the verdict is a sentence in the text and a fixed word in the CSV. The line breaks in the
// fragments pin the verdict to the end of its row.
void tst_Reporters::compareInEveryFormat_data()
{
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("text") << ReportFormat::Text
                          << QStringList{QStringLiteral("Comparaison de avant.json (avant) et "
                                                        "après.json (après)"),
                                         QStringLiteral("+20.0% ["),
                                         QStringLiteral("plus lent, au-delà du seuil\n"),
                                         QStringLiteral("Ralentissements au-delà du seuil : "
                                                        "QTextEdit, Assign Maison, affiché")};
    QTest::newRow("markdown") << ReportFormat::Markdown
                              << QStringList{QStringLiteral("|---|---|---|---:|---:|---:|---|\n"),
                                             QStringLiteral("| QTextEdit | Assign Maison | "
                                                            "affiché | ")};
    // The header is expected whole, with its line break, since whoever reads the CSV by column
    // depends on its order. The two rows looked for are the way that slowed down and the one that
    // did not.
    QTest::newRow("csv") << ReportFormat::Csv
                         << QStringList{QStringLiteral("widget,way,figure,before_median_ms,"
                                                       "after_median_ms,ratio,ci95_low,ci95_high,"
                                                       "platforms,verdict\n"),
                                        QStringLiteral("qtextedit,maison,shown,"),
                                        QStringLiteral(",regression\n"),
                                        QStringLiteral("qtextedit,direct-chargement,laid_out,"),
                                        QStringLiteral(",no_significant_change\n")};
}

// A comparison, asked for in a format, is written in that format, with its verdicts.
void tst_Reporters::compareInEveryFormat()
{
    QFETCH(ReportFormat, format);
    QFETCH(QStringList, expected);
    Comparison comparison;
    QString error;
    QVERIFY2(compareSlowerRun(&comparison, &error), qPrintable(error));
    const QString written = reporterFor(format)->write(comparison);
    for (const QString &text : expected)
        QVERIFY2(written.contains(text), qPrintable(text + u'\n' + written));
}

// The comparison's JSON: one object per figure of each way, its change, interval and verdict in
// keys a script reads, and whether the comparison fails.
void tst_Reporters::compareAsJson()
{
    Comparison comparison;
    QString error;
    QVERIFY2(compareSlowerRun(&comparison, &error), qPrintable(error));
    // If the text did not parse, fromJson() would return an empty document and each check below
    // would fail on a missing value. Checking the parse error first shows the real cause.
    QJsonParseError parse;
    const QJsonObject root = QJsonDocument::fromJson(
            reporterFor(ReportFormat::Json)->write(comparison).toUtf8(), &parse).object();
    QCOMPARE(parse.error, QJsonParseError::NoError);
    QCOMPARE(root.value(QStringLiteral("schema")).toString(),
             QStringLiteral("lenteur-bench-comparison/1"));
    QCOMPARE(root.value(QStringLiteral("before")).toString(), QStringLiteral("avant.json"));
    QCOMPARE(root.value(QStringLiteral("threshold")).toDouble(), 0.05);
    QCOMPARE(root.value(QStringLiteral("regressed")).toBool(), true);
    const QJsonArray figures = root.value(QStringLiteral("figures")).toArray();
    // The figures come way by way, shown before laid out: 0 and 1 are the home-made way's, 2 and 3
    // the direct load's. That is why index 2 below is the unchanged way.
    QCOMPARE(figures.size(), 4); // two ways, two figures each
    const QJsonObject first = figures.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("widget")).toString(), QStringLiteral("qtextedit"));
    QCOMPARE(first.value(QStringLiteral("way")).toString(), QStringLiteral("maison"));
    QCOMPARE(first.value(QStringLiteral("figure")).toString(), QStringLiteral("shown"));
    QCOMPARE(first.value(QStringLiteral("verdict")).toString(), QStringLiteral("regression"));
    // The ratio comes from products and quotients of floating-point numbers, so it is compared
    // within a tolerance and not to its last bit.
    QVERIFY(qAbs(first.value(QStringLiteral("ratio")).toDouble() - 1.2) < 1e-9);
    // The shown times go from 22.0 to 23.1 ms before and from 26.4 to 27.72 after. Even the
    // shortest after over the longest before is 26.4/23.1, about 1.14, so the interval's low end
    // has to be past 1.05.
    QVERIFY(first.value(QStringLiteral("ci95_low")).toDouble() > 1.05);
    QCOMPARE(figures.at(2).toObject().value(QStringLiteral("verdict")).toString(),
             QStringLiteral("no_significant_change"));
}

// A run saved with the stream's fastest append under its old key meets it under its key now.
void tst_Reporters::compareReadsAnOldWayKey()
{
    // Index 1 is the direct load of runOf(). Its key is replaced by the one given and its refills
    // are kept, so the two files differ only in the name they give the same way.
    auto withWayKey = [](const QString &key) {
        return runWithWayChanged(1, [&key](QJsonObject &way) {
            way.insert(QStringLiteral("way"), key);
        });
    };
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), withWayKey(QStringLiteral("idiomatique")),
                         QStringLiteral("après.json"), withWayKey(QStringLiteral("direct-ajout")),
                         CompareSettings(), &comparison, &error),
             qPrintable(error));
    // Two ways of two figures each make four. If the old key were not read as the new one, the
    // second way would have no counterpart and its two figures would be absent. The result carries
    // the new key, not the one in the first file.
    QCOMPARE(comparison.figures.size(), size_t(4));
    QCOMPARE(comparison.figures.back().way, QStringLiteral("direct-ajout"));
}

// Thresholds of 0.25 and 0.5 and times such as 12.5 are exact in binary, so a ratio can fall
// exactly on a limit: 12.5/10 is 1.25, the same number as 1 + 0.25, with no rounding to push it to
// either side.
void tst_Reporters::compareGate_data()
{
    QTest::addColumn<QList<double>>("before");
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("low"); // the interval; 0 for none
    QTest::addColumn<double>("high");
    QTest::addColumn<Verdict>("verdict");

    // Before, six refills of 10 ms: every resample's median is 10. After, the medians of seven
    // values, three of one and four of another, take only those two values, each in far more
    // than 2.5 % of the resamples: the interval's ends are the two ratios, exactly.
    const QList<double> ten(6, 10);
    QTest::newRow("the whole interval past the threshold")
            << ten << QList<double>(6, 15) << 0.25 << 1.5 << 1.5 << 1.5 << Verdict::Regression;
    // A regression needs the interval's low end strictly past the threshold. At 1.25 against 1.25
    // it is not, and since the whole interval is above one the way is only called slower.
    QTest::newRow("the interval's low end at the threshold")
            << ten << QList<double>(6, 12.5) << 0.25 << 1.25 << 1.25 << 1.25 << Verdict::Slower;
    // The sorted values are 11, 11, 11, 14, 14, 14, 14, with a median of 14: the ratio of 1.4 is
    // past 1.25, but the interval starts at 1.1. The verdict follows the interval's low end, not
    // the median.
    QTest::newRow("the median past the threshold, not the interval")
            << ten << QList<double>{11, 11, 11, 14, 14, 14, 14} << 0.25 << 1.4 << 1.1 << 1.4
            << Verdict::Slower;
    QTest::newRow("a higher threshold") << ten << QList<double>(6, 15) << 0.5 << 1.5 << 1.5 << 1.5
                                        << Verdict::Slower;
    QTest::newRow("the interval across one")
            << ten << QList<double>{9, 9, 9, 11, 11, 11, 11} << 0.25 << 1.1 << 0.9 << 1.1
            << Verdict::NoSignificantChange;
    // The interval goes from 0.9 to 1.0. To be called faster a way must have its whole interval
    // below one, and an end exactly at one is not below it.
    QTest::newRow("the interval's high end at one")
            << ten << QList<double>{9, 9, 9, 10, 10, 10, 10} << 0.25 << 1.0 << 0.9 << 1.0
            << Verdict::NoSignificantChange;
    QTest::newRow("the whole interval below one")
            << ten << QList<double>(6, 8) << 0.25 << 0.8 << 0.8 << 0.8 << Verdict::Faster;
    // The second run takes twice as long, far past the threshold, but four refills give no
    // interval, and without one there is no regression to declare. The zeros say that the interval
    // is absent.
    QTest::newRow("four refills: no interval")
            << QList<double>(4, 10) << QList<double>(4, 20) << 0.25 << 2.0 << 0.0 << 0.0
            << Verdict::TooFewRefills;
}

// The verdict of each side of the threshold and of one, from refills whose change and interval
// are known exactly; only a regression fails the gate.
void tst_Reporters::compareGate()
{
    QFETCH(QList<double>, before);
    QFETCH(QList<double>, after);
    QFETCH(double, threshold);
    QFETCH(double, ratio);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(Verdict, verdict);
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), handMadeRun(before),
                         QStringLiteral("après.json"), handMadeRun(after), settingsOf(threshold),
                         &comparison, &error),
             qPrintable(error));
    // The single way has two figures, shown and laid out, made from the same times, so the loop
    // holds both to the same expected values.
    QCOMPARE(comparison.figures.size(), size_t(2));
    for (const ComparedFigure &figure : comparison.figures) {
        QCOMPARE(figure.change.ratio, ratio);
        QCOMPARE(figure.change.hasInterval(), low > 0);
        QCOMPARE(figure.change.low, low);
        QCOMPARE(figure.change.high, high);
        QCOMPARE(figure.verdict, verdict);
    }
    // Slower and TooFewRefills do not fail the gate. failed() agrees with regressed() here because
    // both runs have the same way; a missing way is the other cause of failure, tested in
    // compareSaysMissingWays().
    QCOMPARE(comparison.regressed(), verdict == Verdict::Regression);
    QCOMPARE(comparison.failed(), verdict == Verdict::Regression);
}

// In the first row another widget stands between the two copies, so the duplicate has to be found
// even when it does not directly follow the first. The message names a widget by its key, and a
// way by the widget's key and its own.
void tst_Reporters::compareRefusesTwice_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<QString>("named");

    const QList<double> times(6, 10);
    const HandWay homeMade{QStringLiteral("maison"), times};
    QTest::newRow("a widget twice")
            << handMadeRun({{QStringLiteral("w"), {homeMade}}, {QStringLiteral("v"), {homeMade}},
                            {QStringLiteral("w"), {homeMade}}})
            << QStringLiteral("« après.json » : le widget w y figure deux fois");
    QTest::newRow("a way twice")
            << handMadeRun({{QStringLiteral("w"), {homeMade, homeMade}}})
            << QStringLiteral("« après.json » : la voie w/maison y figure deux fois");
    // The stream's fastest append under its old key and its key now are one way.
    QTest::newRow("a way under its old key and its own")
            << handMadeRun({{QStringLiteral("w"),
                             {{QStringLiteral("idiomatique"), times},
                              {QStringLiteral("direct-ajout"), times}}}})
            << QStringLiteral("la voie w/direct-ajout y figure deux fois");
}

// No run writes a widget or a way twice: such a file is refused, naming it, rather than compared
// every copy against every other, which took minutes on a file of a widget a hundred times over.
void tst_Reporters::compareRefusesTwice()
{
    QFETCH(QByteArray, run);
    QFETCH(QString, named);
    const QByteArray plain = handMadeRun(QList<double>(6, 10));
    Comparison comparison;
    QString error;
    // The faulty file is tried as the second run, then as the first. It keeps the name «
    // après.json » in both calls, so the expected message has to name that file whichever side it
    // is on.
    QVERIFY(!compareRuns(QStringLiteral("avant.json"), plain, QStringLiteral("après.json"), run,
                         CompareSettings(), &comparison, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY(!compareRuns(QStringLiteral("après.json"), run, QStringLiteral("avant.json"), plain,
                         CompareSettings(), &comparison, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
}

// Runs are compared when both were counted or neither was. The last row shows that the permission
// for different contexts does not extend to the clock.
void tst_Reporters::compareRefusesAnotherClock_data()
{
    QTest::addColumn<bool>("beforeCounted");
    QTest::addColumn<bool>("afterCounted");
    QTest::addColumn<bool>("allowed"); // --allow-different-context
    QTest::addColumn<bool>("compared");

    QTest::newRow("both plain") << false << false << false << true;
    QTest::newRow("both counted") << true << true << false << true;
    QTest::newRow("counted against plain") << true << false << false << false;
    QTest::newRow("plain against counted") << false << true << false << false;
    QTest::newRow("plain against counted, other contexts allowed") << false << true << true
                                                                   << false;
}

// Under callgrind a refill's wall time is callgrind's: a --counts run against a plain one is
// refused whatever is allowed, as a 4,740 % regression would say nothing of the code.
void tst_Reporters::compareRefusesAnotherClock()
{
    QFETCH(bool, beforeCounted);
    QFETCH(bool, afterCounted);
    QFETCH(bool, allowed);
    QFETCH(bool, compared);
    // The counted runs get the longer times, as they would on callgrind's clock. When both are
    // counted the times are equal again and the comparison goes through.
    const QList<double> plain(6, 10);
    const QList<double> slowed(6, 474);
    const auto run = [](const QList<double> &times, bool counted) {
        return handMadeRun({{QStringLiteral("w"), {{QStringLiteral("maison"), times}}}}, counted);
    };
    CompareSettings settings;
    settings.allowDifferentContext = allowed;
    Comparison comparison;
    QString error;
    QCOMPARE(compareRuns(QStringLiteral("avant.json"),
                         run(beforeCounted ? slowed : plain, beforeCounted),
                         QStringLiteral("après.json"), run(afterCounted ? slowed : plain,
                                                           afterCounted),
                         settings, &comparison, &error),
             compared);
    if (compared)
        return;
    QVERIFY2(error.contains(QStringLiteral("pas été mesurés sur la même horloge")),
             qPrintable(error));
    // In each refused row exactly one of the two runs was counted, so beforeCounted is enough to
    // tell which file the message must name.
    QVERIFY2(error.contains(QStringLiteral("%1 : mur sous callgrind (--counts)")
                                    .arg(beforeCounted ? QStringLiteral("avant.json")
                                                       : QStringLiteral("après.json"))),
             qPrintable(error));
}

// `stopped` lists the indexes of the stopped refills in the times beside it. A stopped refill in
// the new run makes the ratio a lower bound, and one in the old run an upper bound, unless whole
// refills of the same way can be used instead.
void tst_Reporters::compareLeavesStoppedRefillsOut_data()
{
    QTest::addColumn<QList<double>>("before");
    QTest::addColumn<QList<int>>("beforeStopped");
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<QList<int>>("afterStopped");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<RatioEstimate::Bound>("bound");
    QTest::addColumn<Verdict>("verdict");

    using Bound = RatioEstimate::Bound;
    const QList<double> ten(6, 10);
    // The seventh refill, at index 6, is the stopped one. The median of the seven would be 10 as
    // well, so the ratio of 1.0 does not by itself show that the refill was left out; the bound is
    // checked with it.
    QList<double> tenThenStopped = ten;
    tenThenStopped.append(4000);
    QTest::newRow("stopped after whole refills, in the new run")
            << ten << QList<int>() << tenThenStopped << QList<int>{6} << 1.0 << Bound::Exact
            << Verdict::NoSignificantChange;
    QTest::newRow("stopped after whole refills, in the old run")
            << tenThenStopped << QList<int>{6} << ten << QList<int>() << 1.0 << Bound::Exact
            << Verdict::NoSignificantChange;
    // Stopped at the first, the way's one measure: the whole would have taken longer.
    QTest::newRow("only stopped in the new run")
            << ten << QList<int>() << QList<double>{4000} << QList<int>{0} << 400.0
            << Bound::AtLeast << Verdict::Stopped;
    // Five stopped refills are enough for an interval. Each ratio is at least 4000/10 = 400, and a
    // true value above that is still past the threshold, so the regression holds although the
    // exact ratio is unknown.
    QTest::newRow("stopped five times in the new run, at least past the threshold")
            << ten << QList<int>() << QList<double>(5, 4000) << QList<int>{0, 1, 2, 3, 4}
            << 400.0 << Bound::AtLeast << Verdict::Regression;
    // The mirror case: 10/4000 is 0.0025, and the old run's whole refills would have taken longer
    // still, so the true ratio is at most that and the way is certainly faster.
    QTest::newRow("stopped five times in the old run, at most faster")
            << QList<double>(5, 4000) << QList<int>{0, 1, 2, 3, 4} << ten << QList<int>()
            << 0.0025 << Bound::AtMost << Verdict::Faster;
    // The ratio of 40/10 = 4.0 is only an upper bound: the whole old refills might have taken more
    // than 40 ms, and the way might then be faster. A bound that lies on this side of one settles
    // nothing.
    QTest::newRow("stopped five times in the old run, at most slower")
            << QList<double>(5, 10) << QList<int>{0, 1, 2, 3, 4} << QList<double>(6, 40)
            << QList<int>() << 4.0 << Bound::AtMost << Verdict::Stopped;
    // Both times are lower bounds, so their ratio, 4100/4000 = 1.025, is a bound on neither side.
    // It is given as it stands, and the verdict says that the way was stopped.
    QTest::newRow("stopped in both") << QList<double>{4000} << QList<int>{0}
                                     << QList<double>{4100} << QList<int>{0} << 1.025
                                     << Bound::Exact << Verdict::Stopped;
}

// A refill stopped partway by the time limit is left out beside whole ones, as the run's own
// report leaves it out; alone, its ratio is a bound, and says only what holds past it.
void tst_Reporters::compareLeavesStoppedRefillsOut()
{
    QFETCH(QList<double>, before);
    QFETCH(QList<int>, beforeStopped);
    QFETCH(QList<double>, after);
    QFETCH(QList<int>, afterStopped);
    QFETCH(double, ratio);
    QFETCH(RatioEstimate::Bound, bound);
    QFETCH(Verdict, verdict);
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), handMadeRun(before, beforeStopped),
                         QStringLiteral("après.json"), handMadeRun(after, afterStopped),
                         CompareSettings(), &comparison, &error),
             qPrintable(error));
    const ComparedFigure &figure = comparison.figures.front();
    QCOMPARE(figure.change.ratio, ratio);
    QCOMPARE(figure.change.bound, bound);
    QCOMPARE(figure.verdict, verdict);
    const QString text = reporterFor(ReportFormat::Text)->write(comparison);
    // The text puts "≥ +" before a change known as a lower bound and "≤ " before an upper one.
    // Comparing both searches with the bound also checks that an exact ratio has neither mark.
    QCOMPARE(text.contains(QStringLiteral("≥ +")), bound == RatioEstimate::Bound::AtLeast);
    QCOMPARE(text.contains(QStringLiteral("≤ ")), bound == RatioEstimate::Bound::AtMost);
}

// The old run, made in the test itself, has widget w with two ways and widget v with one. These
// are the new runs: complete, without one way of w, with the same gap allowed, or without w
// altogether, which then has each of its ways listed.
void tst_Reporters::compareSaysMissingWays_data()
{
    QTest::addColumn<QList<HandWidget>>("after");
    QTest::addColumn<bool>("allowed"); // --allow-missing-ways
    QTest::addColumn<QStringList>("missing");

    const QList<double> ten(6, 10);
    const HandWay homeMade{QStringLiteral("maison"), ten};
    const HandWay load{QStringLiteral("direct-chargement"), ten};
    const HandWidget both{QStringLiteral("w"), {homeMade, load}};
    QTest::newRow("none missing") << QList<HandWidget>{both, {QStringLiteral("v"), {homeMade}}}
                                  << false << QStringList();
    QTest::newRow("a way missing")
            << QList<HandWidget>{{QStringLiteral("w"), {homeMade}}, {QStringLiteral("v"), {homeMade}}}
            << false << QStringList{QStringLiteral("W, direct-chargement")};
    QTest::newRow("a way missing, allowed")
            << QList<HandWidget>{{QStringLiteral("w"), {homeMade}}, {QStringLiteral("v"), {homeMade}}}
            << true << QStringList{QStringLiteral("W, direct-chargement")};
    QTest::newRow("a widget missing")
            << QList<HandWidget>{{QStringLiteral("v"), {homeMade}}} << false
            << QStringList{QStringLiteral("W, maison"), QStringLiteral("W, direct-chargement")};
}

// A way the old run measured and the new one lacks is named in every format and on stderr, and
// fails the gate unless allowed: a way dropped from a run would otherwise pass unseen.
void tst_Reporters::compareSaysMissingWays()
{
    QFETCH(QList<HandWidget>, after);
    QFETCH(bool, allowed);
    QFETCH(QStringList, missing);
    const QList<double> ten(6, 10);
    const QByteArray before = handMadeRun(
            {{QStringLiteral("w"),
              {{QStringLiteral("maison"), ten}, {QStringLiteral("direct-chargement"), ten}}},
             {QStringLiteral("v"), {{QStringLiteral("maison"), ten}}}});
    CompareSettings settings;
    settings.allowMissingWays = allowed;
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), before, QStringLiteral("après.json"),
                         handMadeRun(after), settings, &comparison, &error),
             qPrintable(error));
    QCOMPARE(missingWayNames(comparison), missing);
    // The times are the same on both sides, so no way regressed, and a failure can come only from
    // what is missing. The permission changes that outcome, not the listing: the names are given
    // in either case.
    QVERIFY(!comparison.regressed());
    QCOMPARE(comparison.failed(), !missing.isEmpty() && !allowed);
    // There is a single warning for the whole list, even when two ways are missing.
    QCOMPARE(comparison.warnings.size(), missing.isEmpty() ? 0 : 1);
    const QString text = reporterFor(ReportFormat::Text)->write(comparison);
    const QString markdown = reporterFor(ReportFormat::Markdown)->write(comparison);
    const QString line = QStringLiteral("Voies de l'ancien passage absentes du nouveau : %1 ; %2")
                                 .arg(missing.join(QStringLiteral(" ; ")),
                                      allowed ? QStringLiteral("acceptées par --allow-missing-ways")
                                              : QStringLiteral("la comparaison échoue"));
    // With nothing missing, the word "absente" must be found in none of the three; otherwise the
    // joined names must be in each of them.
    for (const QString &written : {text, markdown, comparison.warnings.join(u'\n')})
        QCOMPARE(written.contains(missing.isEmpty() ? QStringLiteral("absente")
                                                    : missing.join(QStringLiteral(" ; "))),
                 !missing.isEmpty());
    QCOMPARE(text.contains(line), !missing.isEmpty());
    const QString csv = reporterFor(ReportFormat::Csv)->write(comparison);
    // The CSV gives each missing way a row of its own, whose last field, in place of a verdict, is
    // "missing".
    QCOMPARE(csv.count(QStringLiteral(",missing\n")), missing.size());
    const QJsonObject json = QJsonDocument::fromJson(
                                     reporterFor(ReportFormat::Json)->write(comparison).toUtf8())
                                     .object();
    QCOMPARE(json.value(u"missing_ways").toArray().size(), missing.size());
    QCOMPARE(json.value(u"failed").toBool(), comparison.failed());
    QCOMPARE(json.value(u"regressed").toBool(), false);
}

// A stream's percentile is printed only where its batches can tell it: the maximum stands in,
// marked, in the text and Markdown tables, and JSON and CSV leave it empty beside the count.
// One library of a context, as a run records it.
QJsonObject library(const QString &version, const QString &source, const QString &packageVersion)
{
    // An empty string becomes a JSON null, which is how a run says it does not know a version, as
    // on a system without dpkg. The package's name is the same for each library here, which no
    // expected text depends on: the messages quote versions only.
    const auto nullable = [](const QString &text) {
        return text.isEmpty() ? QJsonValue() : QJsonValue(text);
    };
    return {{QStringLiteral("version"), nullable(version)},
            {QStringLiteral("source"), nullable(source)},
            {QStringLiteral("package"), QStringLiteral("libqt6core6")},
            {QStringLiteral("package_version"), nullable(packageVersion)}};
}

// What a run on Debian 12 records of its versions, QTextEdit drawing with Qt and HarfBuzz, with
// its values changed as given: "Qt 6" and "HarfBuzz" replace those libraries, every other key
// its context's own.
QJsonObject versionsContext(const QJsonObject &changes = {})
{
    // The libraries are kept apart from the context while the changes are applied, and inserted at
    // the end. A nested QJsonObject is a copy, so inserting them earlier would leave the later
    // changes out of the context.
    QJsonObject libraries{
            {QStringLiteral("Qt 6"),
             library(QStringLiteral("6.4.2"), QStringLiteral("runtime"),
                     QStringLiteral("6.4.2+dfsg-10"))},
            {QStringLiteral("HarfBuzz"),
             library(QStringLiteral("6.0.0"), QStringLiteral("runtime"),
                     QStringLiteral("6.0.0+dfsg-3"))}};
    QJsonObject context{
            {QStringLiteral("kernel"), QStringLiteral("6.1.0-18-amd64")},
            {QStringLiteral("os"), QStringLiteral("Debian GNU/Linux 12 (bookworm)")},
            {QStringLiteral("distribution"),
             QJsonObject{{QStringLiteral("pretty_name"),
                          QStringLiteral("Debian GNU/Linux 12 (bookworm)")}}},
            {QStringLiteral("x_server"),
             QJsonObject{{QStringLiteral("vendor"), QStringLiteral("The X.Org Foundation")},
                         {QStringLiteral("release"), 12101007},
                         {QStringLiteral("version"), QStringLiteral("1.21.1.7")}}},
            {QStringLiteral("font_file"),
             QJsonObject{{QStringLiteral("family"), QStringLiteral("DejaVu Sans")},
                         {QStringLiteral("file"), QStringLiteral("/f/DejaVuSans.ttf")},
                         {QStringLiteral("package"), QStringLiteral("fonts-dejavu-core")}}},
            {QStringLiteral("widget_libraries"),
             QJsonObject{{QStringLiteral("qtextedit"),
                          QJsonArray{QStringLiteral("Qt 6"), QStringLiteral("HarfBuzz")}}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // These two keys belong to the object of libraries and the others to the context itself.
        // In both cases a null means that the key is removed, as in a run that never recorded it,
        // and any other value replaces the old one whole.
        if (it.key() == QLatin1String("Qt 6") || it.key() == QLatin1String("HarfBuzz")) {
            if (it.value().isNull())
                libraries.remove(it.key());
            else
                libraries.insert(it.key(), it.value());
        } else if (it.value().isNull()) {
            context.remove(it.key());
        } else {
            context.insert(it.key(), it.value());
        }
    }
    context.insert(QStringLiteral("libraries"), libraries);
    return context;
}

// Each row changes part of versionsContext() and lists the differences expected, in their order. A
// library's line ends with the widgets that draw with it, taken from the widget_libraries of the
// context.
void tst_Reporters::compareSaysVersionsThatDiffer_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    QTest::addColumn<QStringList>("differences");
    const QJsonObject debian12 = versionsContext();
    QTest::newRow("same versions") << debian12 << debian12 << QStringList();
    // Both the library's version and its package's differ. The package's is the one shown, as it
    // also tells apart two builds of the same upstream version, which is what the next row tests.
    QTest::newRow("a library's package, with the widgets drawing with it")
            << debian12
            << versionsContext({{QStringLiteral("Qt 6"),
                                 library(QStringLiteral("6.8.2"), QStringLiteral("runtime"),
                                         QStringLiteral("6.8.2+dfsg-9"))}})
            << QStringList{QStringLiteral("Qt 6 6.4.2+dfsg-10 → 6.8.2+dfsg-9 (QTextEdit)")};
    // A rebuild of the same upstream version: the library says the same, its package does not.
    QTest::newRow("the package's revision alone")
            << debian12
            << versionsContext({{QStringLiteral("HarfBuzz"),
                                 library(QStringLiteral("6.0.0"), QStringLiteral("runtime"),
                                         QStringLiteral("6.0.0+dfsg-4"))}})
            << QStringList{QStringLiteral("HarfBuzz 6.0.0+dfsg-3 → 6.0.0+dfsg-4 (QTextEdit)")};
    // With no package version on either side, the version the library gives for itself is compared
    // instead: 6.4.2 against 6.4.3.
    QTest::newRow("without dpkg, the library's own")
            << versionsContext({{QStringLiteral("Qt 6"),
                                 library(QStringLiteral("6.4.2"), QStringLiteral("runtime"),
                                         QString())}})
            << versionsContext({{QStringLiteral("Qt 6"),
                                 library(QStringLiteral("6.4.3"), QStringLiteral("runtime"),
                                         QString())}})
            << QStringList{QStringLiteral("Qt 6 6.4.2 → 6.4.3 (QTextEdit)")};
    QTest::newRow("one run asked the library, the other only its package")
            << versionsContext({{QStringLiteral("Qt 6"),
                                 library(QStringLiteral("6.4.2"), QStringLiteral("runtime"),
                                         QString())}})
            << versionsContext({{QStringLiteral("Qt 6"),
                                 library(QStringLiteral("6.4.2+dfsg-10"),
                                         QStringLiteral("package"),
                                         QStringLiteral("6.4.2+dfsg-10"))}})
            << QStringList{QStringLiteral("Qt 6 6.4.2 → 6.4.2+dfsg-10 (QTextEdit)")};
    // The first run has no HarfBuzz and the second knows no version of Qt. A difference needs a
    // known value on both sides, so neither is reported.
    QTest::newRow("a library one run lacks, or knows no version of")
            << versionsContext({{QStringLiteral("HarfBuzz"), QJsonValue()}})
            << versionsContext({{QStringLiteral("Qt 6"),
                                 library(QString(), QString(), QString())}})
            << QStringList();
    // The system's differences come as distribution, kernel, X server and font file, whatever the
    // order of the keys given here, and they name no widget. The second font file has no package,
    // so no parentheses follow its path.
    QTest::newRow("the system under the widgets")
            << debian12
            << versionsContext(
                       {{QStringLiteral("kernel"), QStringLiteral("6.12.9-amd64")},
                        {QStringLiteral("distribution"),
                         QJsonObject{{QStringLiteral("pretty_name"),
                                      QStringLiteral("Debian GNU/Linux 13 (trixie)")}}},
                        {QStringLiteral("x_server"),
                         QJsonObject{{QStringLiteral("vendor"),
                                      QStringLiteral("The X.Org Foundation")},
                                     {QStringLiteral("release"), 12101016},
                                     {QStringLiteral("version"), QStringLiteral("1.21.1.16")}}},
                        {QStringLiteral("font_file"),
                         QJsonObject{{QStringLiteral("family"), QStringLiteral("DejaVu Sans")},
                                     {QStringLiteral("file"), QStringLiteral("/g/DejaVuSans.ttf")},
                                     {QStringLiteral("package"), QJsonValue()}}}})
            << QStringList{QStringLiteral("distribution Debian GNU/Linux 12 (bookworm) → Debian "
                                          "GNU/Linux 13 (trixie)"),
                           QStringLiteral("noyau 6.1.0-18-amd64 → 6.12.9-amd64"),
                           QStringLiteral("serveur X The X.Org Foundation 1.21.1.7 → The X.Org "
                                          "Foundation 1.21.1.16"),
                           QStringLiteral("fichier de police /f/DejaVuSans.ttf "
                                          "(fonts-dejavu-core) → /g/DejaVuSans.ttf")};
    // Saved before the versions were recorded, a run names its system by its os line alone.
    QTest::newRow("a run saved before the versions")
            << QJsonObject{{QStringLiteral("os"), QStringLiteral("Debian GNU/Linux 11 (bullseye)")}}
            << debian12
            << QStringList{QStringLiteral("distribution Debian GNU/Linux 11 (bullseye) → Debian "
                                          "GNU/Linux 12 (bookworm)")};
    QTest::newRow("a version that would move the cursor is shown, not obeyed")
            << debian12 << versionsContext({{QStringLiteral("kernel"), QStringLiteral("6.1\x1b[2J")}})
            << QStringList{QStringLiteral("noyau 6.1.0-18-amd64 → 6.1\\x1b[2J")};
}

// Versions that differ are what two builds or two systems are compared for: the comparison says
// them in a warning, above the figures of the reports for people and in its JSON, and refuses
// nothing for them.
void tst_Reporters::compareSaysVersionsThatDiffer()
{
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    QFETCH(QStringList, differences);
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), savedRun(runOf(1.1), before),
                         QStringLiteral("après.json"), savedRun(runOf(1.1), after),
                         CompareSettings(), &comparison, &error),
             qPrintable(error));
    // The runs have identical figures and the default settings: the comparison succeeds without a
    // permission, unlike one whose platform, scale or font differs.
    QCOMPARE(comparison.versionDifferences, differences);
    const QString joined = differences.join(QStringLiteral(" ; "));
    // filter() keeps the warnings that contain this text, so a warning about something else would
    // not disturb the check. All the differences are joined in one warning.
    QCOMPARE(comparison.warnings.filter(QStringLiteral("versions différentes")),
             differences.isEmpty()
                     ? QStringList()
                     : QStringList{QStringLiteral("attention : versions différentes, comparées "
                                                  "quand même : ")
                                   + joined});
    for (ReportFormat format : {ReportFormat::Text, ReportFormat::Markdown}) {
        // section() numbers lines from 0, so this is the second line of the report, directly under
        // its title.
        const QString title = reporterFor(format)->write(comparison).section(u'\n', 1, 1);
        QCOMPARE(title, differences.isEmpty() ? title : QStringLiteral("Versions différentes : ") + joined);
    }
    const QJsonObject json = QJsonDocument::fromJson(
                                     reporterFor(ReportFormat::Json)->write(comparison).toUtf8())
                                     .object();
    QCOMPARE(json.value(u"version_differences").toArray().toVariantList(),
             QVariant(differences).toList());
}

// The reports for people say each library's version, marked where its package gave it, and
// which widgets draw with which, widgets of one list together.
void tst_Reporters::versionLinesSayTheirSource()
{
    // The X server's null removes it from the context, so the first line must pass from the kernel
    // to the font without naming one. HarfBuzz's version has the source "package", which is what
    // adds "(paquet)"; Qt's came from the running library and has no mark.
    QJsonObject context = versionsContext(
            {{QStringLiteral("HarfBuzz"),
              library(QStringLiteral("6.0.0+dfsg-3"), QStringLiteral("package"),
                      QStringLiteral("6.0.0+dfsg-3"))},
             {QStringLiteral("x_server"), QJsonValue()},
             {QStringLiteral("widget_libraries"),
              QJsonObject{{QStringLiteral("qtextedit"), QJsonArray{QStringLiteral("Qt 6")}},
                          {QStringLiteral("qplaintextedit"), QJsonArray{QStringLiteral("Qt 6")}},
                          {QStringLiteral("w"),
                           QJsonArray{QStringLiteral("Qt 6"), QStringLiteral("HarfBuzz")}}}}});
    // The libraries are listed by name, HarfBuzz before Qt 6. The two widgets with the same list
    // share one entry, and w is shown by its key. Widgets with a different list get an entry of
    // their own after a semicolon.
    QCOMPARE(versionLines(context),
             (QStringList{QStringLiteral("Versions : HarfBuzz 6.0.0+dfsg-3 (paquet), Qt 6 6.4.2 ; "
                                         "Debian GNU/Linux 12 (bookworm), noyau 6.1.0-18-amd64 ; "
                                         "police DejaVu Sans : /f/DejaVuSans.ttf "
                                         "(fonts-dejavu-core)"),
                          QStringLiteral("Bibliothèques : QPlainTextEdit, QTextEdit : Qt 6 ; w : "
                                         "Qt 6, HarfBuzz")}));
    // A context that records no versions gives no lines at all, not lines with empty values.
    QCOMPARE(versionLines(offscreenContext()), QStringList());
}

// Twenty batches are the fewest for a 95th percentile, with one sample in twenty past it, and a
// hundred for a 99th. The row of 19 lies just under the first limit.
void tst_Reporters::streamPercentileFromFewBatches_data()
{
    QTest::addColumn<int>("batches");
    QTest::addColumn<bool>("hasP95");
    QTest::addColumn<bool>("hasP99");
    QTest::newRow("19: the maximum for both") << 19 << false << false;
    QTest::newRow("20: p95, the maximum for p99") << 20 << true << false;
    QTest::newRow("100: both") << 100 << true << true;
}

void tst_Reporters::streamPercentileFromFewBatches()
{
    QFETCH(int, batches);
    QFETCH(bool, hasP95);
    QFETCH(bool, hasP99);
    ScenarioOutput output;
    output.report.settings.rounds = 1;
    StreamResult run;
    run.widget = QStringLiteral("qplaintextedit");
    // Each batch was painted, so the widget kept up with the stream and its latencies are
    // complete: one for each batch.
    run.batches = batches;
    run.painted = batches;
    // The last latency is the single large one. A 31.5 with a mark in a report can then only be
    // the maximum standing in for a percentile, since the other values are 5.
    for (int i = 1; i <= batches; ++i)
        run.latencyMs.push_back(i == batches ? 31.5 : 5);
    run.handlingMs = run.latencyMs;
    output.report.streams.push_back(run);
    // The writers take the recommendation from the report and do not work it out, so the test
    // fills it in once the streams are in place.
    output.report.recommendation = recommend(output.report);

    const QString text = reporterFor(ReportFormat::Text)->write(output);
    // One missing percentile is enough for the mark and its footnote. With 20 batches the 95th
    // percentile is a real value and the 99th is still the maximum.
    const bool marked = !hasP95 || !hasP99;
    QCOMPARE(text.contains(QStringLiteral("max 31.5*")), marked);
    QCOMPARE(text.contains(QStringLiteral("* maximum : trop peu d'échantillons pour ce centile "
                                          "(n = %1")
                                   .arg(batches)),
             marked);
    const QString markdown = reporterFor(ReportFormat::Markdown)->write(output);
    // Markdown would read a bare asterisk as emphasis, so it is written with a backslash before
    // it, which is doubled here for the C++ string.
    QCOMPARE(markdown.contains(QStringLiteral("max 31.5\\*")), marked);

    const QJsonObject json
            = QJsonDocument::fromJson(reporterFor(ReportFormat::Json)->write(output).toUtf8())
                      .object();
    const QJsonObject latency = json.value(QStringLiteral("scenario"))
                                        .toObject()
                                        .value(QStringLiteral("streams"))
                                        .toArray()
                                        .at(0)
                                        .toObject()
                                        .value(QStringLiteral("latency_ms"))
                                        .toObject();
    QCOMPARE(latency.value(QStringLiteral("count")).toInt(), batches);
    // JSON writes an unknown percentile as null, with the key still there, and gives the real
    // maximum and the count beside it, so that a script can tell why.
    QCOMPARE(latency.value(QStringLiteral("p95")).isNull(), !hasP95);
    QCOMPARE(latency.value(QStringLiteral("p99")).isNull(), !hasP99);
    QCOMPARE(latency.value(QStringLiteral("max")).toDouble(), 31.5);
    const QStringList csv = reporterFor(ReportFormat::Csv)->write(output).split(u'\n');
    const QStringList header = csv.at(0).split(u',');
    const QStringList row = csv.at(1).split(u',');
    // The columns are looked up by their names in the header, so the test does not depend on their
    // order. The sample count is filled in even where the percentile is empty.
    QCOMPARE(row.at(header.indexOf(QStringLiteral("latency_p95_ms"))).isEmpty(), !hasP95);
    QCOMPARE(row.at(header.indexOf(QStringLiteral("latency_p99_ms"))).isEmpty(), !hasP99);
    QCOMPARE(row.at(header.indexOf(QStringLiteral("latency_samples"))), QString::number(batches));
}

// A way too slow to fill the view to its cap before the stream ended measured nothing: the text
// names it, rather than leave a row of dashes, and only it.
void tst_Reporters::streamNeverWarmedUpSaysSo()
{
    ScenarioOutput output;
    StreamResult slow;
    slow.widget = QStringLiteral("qscintilla");
    slow.way = StreamWay::AppendLine;
    slow.batches = 125;
    slow.warmupBatches = 50;
    // A negative duration says that the view never filled to its cap. No latency was recorded for
    // this way, so it has nothing to show in the table.
    slow.warmupMs = -1;
    // The second way starts as a copy, then differs in having warmed up and measured its 125
    // batches. Both are in one report, to check that only the first is named.
    StreamResult fast = slow;
    fast.way = StreamWay::AppendBatch;
    fast.warmupMs = 1000;
    fast.painted = 125;
    fast.latencyMs.assign(125, 5);
    output.report.streams = {slow, fast};
    const QString text = reporterFor(ReportFormat::Text)->write(output);
    // The line break directly after the way's name makes sure that the list ends there: the faster
    // way of the same widget must not follow it.
    QVERIFY2(text.contains(QStringLiteral("rien de mesuré : QScintilla ajout-ligne\n")),
             qPrintable(text));
}

// `said` lists what the header must contain and `unsaid` what it must not. The stream reports are
// copies of one base with one or two settings changed, so each row tests one phrase of the header.
void tst_Reporters::scenarioHeader_data()
{
    QTest::addColumn<ScenarioReport>("report");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("unsaid");

    ScenarioReport stream;
    stream.settings.scenario = Scenario::Stream;
    stream.settings.rounds = 1;
    ScenarioReport brief = stream;
    brief.settings.stream.seconds = 0.05;
    // Rounded to one decimal, 0.05 s would read as 0.1 s, twice the time measured; that is the
    // text the header must not have.
    QTest::newRow("a twentieth of a second")
            << brief << QStringList{QStringLiteral(", 0.05 s mesurées par flux")}
            << QStringList{QStringLiteral("0.1 s")};
    // The setting says that the view follows the end, while the axis scans follow with the value
    // off. The scan is what was run, so the header must not state the setting in either sense
    // beside it.
    ScenarioReport followed = stream;
    followed.settings.stream.follow = true;
    followed.settings.axis = {QStringLiteral("follow"), {QStringLiteral("off")}};
    QTest::newRow("follow on, scanned off")
            << followed << QStringList{QStringLiteral(" ; follow balayé : off ; ")}
            << QStringList{QStringLiteral("suivi de la fin"), QStringLiteral("sans suivi")};
    ScenarioReport wrapped = stream;
    wrapped.settings.axis = {QStringLiteral("wrap"), {QStringLiteral("on"), QStringLiteral("off")}};
    QTest::newRow("wrap scanned")
            << wrapped
            << QStringList{QStringLiteral("sans suivi, police proportionnelle, coloration du "
                                          "widget ; wrap balayé : on, off")}
            << QStringList{QStringLiteral("retour à la ligne")};
    // When the rate is scanned there is no single rate to state, so the header has no lines per
    // second and no warm-up time, and says instead that the lines are measured once the cap is
    // reached.
    ScenarioReport rates = stream;
    rates.settings.axis = {QStringLiteral("rate"), {QStringLiteral("100"), QStringLiteral("1000")}};
    QTest::newRow("rate scanned")
            << rates
            << QStringList{QStringLiteral("Scénario stream : d'une minuterie du fil de "
                                          "l'interface, 2.5 s mesurées par flux, 10000 lignes "
                                          "gardées, mesurées une fois atteintes, sans suivi")}
            << QStringList{QStringLiteral("lignes/s"), QStringLiteral("mise en régime")};
    ScenarioReport open;
    open.settings.scenario = Scenario::Open;
    open.settings.rounds = 2;
    // The source has 1.1 million bytes and each opening 10 million. The header must give the size
    // that the views opened, once, although both rounds have it.
    open.sourceBytes = 1100000;
    for (int round = 0; round < 2; ++round) {
        OpenResult run;
        run.widget = QStringLiteral("qtextedit");
        run.bytes = 10000000;
        run.round = round;
        open.opens.push_back(run);
    }
    QTest::newRow("ten megabytes opened of a smaller source")
            << open << QStringList{QStringLiteral("Scénario open : 10000000 octets ouverts")}
            << QStringList{QStringLiteral("1100000 octets ouverts")};
    ScenarioReport lengths = open;
    lengths.settings.axis = {QStringLiteral("line-length"),
                             {QStringLiteral("80"), QStringLiteral("8000")}};
    // The two openings now have different sizes, one for each value scanned, so the header lists
    // both.
    lengths.opens.front().bytes = 1200000;
    lengths.opens.front().axisValue = QStringLiteral("80");
    lengths.opens.back().axisValue = QStringLiteral("8000");
    QTest::newRow("one size a value")
            << lengths << QStringList{QStringLiteral("1200000, 10000000 octets ouverts")}
            << QStringList();
}

// The header of a scenario says what was run: a duration to its digits, what the views opened,
// and a setting the axis scans by the scan alone, in the text and in Markdown.
void tst_Reporters::scenarioHeader()
{
    QFETCH(ScenarioReport, report);
    QFETCH(QStringList, said);
    QFETCH(QStringList, unsaid);
    ScenarioOutput output;
    output.report = report;
    for (ReportFormat format : {ReportFormat::Text, ReportFormat::Markdown}) {
        // The first four lines are taken as the header, so that a phrase found further down, in
        // the table or its notes, neither satisfies a check nor breaks one.
        const QString header = reporterFor(format)->write(output).section(u'\n', 0, 3);
        for (const QString &text : said)
            QVERIFY2(header.contains(text), qPrintable(text + u'\n' + header));
        for (const QString &text : unsaid)
            QVERIFY2(!header.contains(text), qPrintable(text + u'\n' + header));
    }
}

// A stream whose every widget left batches it never showed recommends none, and says that none
// kept up, rather than a placeholder cost of a billion milliseconds.
void tst_Reporters::noWidgetKeptUp()
{
    ScenarioOutput output;
    output.report.settings.rounds = 1;
    StreamResult run;
    run.widget = QStringLiteral("qscintilla");
    // Thirty batches were sent and one was painted, so 29 were never shown. The one latency of 12
    // ms looks good by itself, which is why recommend() must not go by latency alone.
    run.batches = 30;
    run.painted = 1;
    run.latencyMs = {12};
    run.handlingMs = {3};
    output.report.streams.push_back(run);
    output.report.recommendation = recommend(output.report);
    QVERIFY(output.report.recommendation.empty());
    const QString said = QStringLiteral("aucun : aucun widget n'a suivi le flux, chacun a laissé "
                                        "des lots jamais montrés");
    for (ReportFormat format : {ReportFormat::Text, ReportFormat::Markdown}) {
        const QString written = reporterFor(format)->write(output);
        QVERIFY2(written.contains(said), qPrintable(written));
        QVERIFY2(!written.contains(QStringLiteral("1000000000")), qPrintable(written));
    }
    // With no batch painted the reason given changes from not keeping up to nothing painted. The
    // recommendation is still the empty one worked out above: the writer finds the reason in the
    // streams themselves.
    output.report.streams.front().painted = 0;
    QVERIFY2(reporterFor(ReportFormat::Text)->write(output).contains(
                     QStringLiteral("aucun : rien n'a été peint")),
             "nothing painted");
}

// Values wider than their columns, and names as wide as theirs, stay apart from their neighbours
// in the text tables: a stream of twelve-second latencies, a comparison of a long name.
void tst_Reporters::textColumnsStayApart()
{
    ScenarioOutput output;
    output.report.settings.rounds = 1;
    StreamResult run;
    run.widget = QStringLiteral("qplaintextedit");
    // A hundred samples are enough for both percentiles, so the columns hold plain values without
    // the mark for a maximum.
    run.batches = run.painted = 100;
    run.latencyMs.assign(100, 12454.8);
    run.handlingMs = run.latencyMs;
    output.report.streams.push_back(run);
    const QString stream = reporterFor(ReportFormat::Text)->write(output);
    // The sixth line of the report is the stream's row; the check on its first word shows at once
    // if the lines above it have changed in number.
    const QString row = stream.section(u'\n', 5, 5);
    QVERIFY2(row.startsWith(QStringLiteral("QPlainTextEdit")), qPrintable(stream));
    QCOMPARE(row.count(QStringLiteral("12454.8")), 5);
    // The value is in the row five times, and four of these stand alone between spaces. The fifth
    // is joined to other characters, so it is counted by the search above and not here. Two
    // columns run together would lower this count.
    QCOMPARE(row.simplified().split(u' ').count(QStringLiteral("12454.8")), 4);

    // The same file is used for both runs, so nothing differs and the medians are equal. The name
    // and the numbers are long, to fill their columns and leave only the separator between
    // neighbours.
    const QByteArray saved = withWidgetName(handMadeRun(QList<double>(6, 123456789.1)),
                                            QStringLiteral("GtkSourceView (GTK 4, C)"));
    Comparison comparison;
    QString error;
    QVERIFY2(compareRuns(QStringLiteral("avant.json"), saved, QStringLiteral("après.json"), saved,
                         CompareSettings(), &comparison, &error),
             qPrintable(error));
    const QString compared = reporterFor(ReportFormat::Text)->write(comparison);
    QVERIFY2(compared.contains(QStringLiteral("GtkSourceView (GTK 4, C) maison")),
             qPrintable(compared));
    // The medians before and after must be separated by a space, as without it the two would read
    // as one long number.
    QVERIFY2(compared.contains(QStringLiteral(" 123456789.1 123456789.1 ")), qPrintable(compared));
}

QTEST_MAIN(tst_Reporters)
#include "tst_reporters.moc"
