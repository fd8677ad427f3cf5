// What the scenarios compute from their runs: batches from a rate, percentiles, the parameters
// they scan, and the recommendation, which must come from the figures alone.
#include "scenario.h"

#include <QTest>

namespace {

StreamResult streamRun(const QString &widget, StreamWay way, const QString &value,
                       std::vector<double> latencies, int round = 0)
{
    StreamResult run;
    run.widget = widget;
    run.way = way;
    run.axisValue = value;
    run.round = round;
    run.latencyMs = std::move(latencies);
    run.batches = int(run.latencyMs.size());
    run.painted = run.batches;
    return run;
}

} // namespace

class tst_Scenario : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void batches_data();
    void batches();
    void warmup_data();
    void warmup();
    void latencyPercentile_data();
    void latencyPercentile();
    void keptUp();
    void axisValues_data();
    void axisValues();
    void linesOfLength();
    void recommendationComesFromTheFigures();
    void recommendationNamesTheCostliestSetting();
    void unpaintedBatchesAreNeverRecommended();
};

void tst_Scenario::batches_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("batch");
    QTest::addColumn<double>("flushMs");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("intervalMs");
    QTest::newRow("flush timer") << 10000.0 << 0 << 100.0 << 1000 << 100.0;
    QTest::newRow("batch given") << 2000.0 << 50 << 100.0 << 50 << 25.0;
    QTest::newRow("fewer lines than a flush: one a batch") << 5.0 << 0 << 100.0 << 1 << 200.0;
}

void tst_Scenario::batches()
{
    QFETCH(double, rate);
    QFETCH(int, batch);
    QFETCH(double, flushMs);
    QFETCH(int, lines);
    QFETCH(double, intervalMs);
    StreamSettings settings;
    settings.rate = rate;
    settings.batch = batch;
    settings.flushMs = flushMs;
    QCOMPARE(settings.linesPerBatch(), lines);
    QCOMPARE(settings.batchIntervalMs(), intervalMs);
}

void tst_Scenario::warmup_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("batch");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("warmup");
    QTest::addColumn<int>("measured");
    // 1,000 lines a second; the warm-up ends with the batch that fills the cap.
    QTest::newRow("no cap: none") << 0 << 100 << 1.0 << 0 << 10;
    QTest::newRow("cap a whole number of batches") << 1000 << 100 << 1.0 << 10 << 10;
    QTest::newRow("cap partway through a batch") << 150 << 100 << 1.0 << 2 << 10;
    QTest::newRow("cap under a batch") << 50 << 100 << 1.0 << 1 << 10;
    QTest::newRow("shorter than a batch: one measured") << 0 << 100 << 0.05 << 0 << 1;
}

void tst_Scenario::warmup()
{
    QFETCH(int, cap);
    QFETCH(int, batch);
    QFETCH(double, seconds);
    QFETCH(int, warmup);
    QFETCH(int, measured);
    StreamSettings settings;
    settings.rate = 1000;
    settings.batch = batch;
    settings.cap = cap;
    settings.seconds = seconds;
    QCOMPARE(settings.warmupBatches(), warmup);
    QCOMPARE(settings.measuredBatches(), measured);
}

void tst_Scenario::latencyPercentile_data()
{
    QTest::addColumn<std::vector<double>>("latencies");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("expected");
    const std::vector<double> twenty = [] {
        std::vector<double> values;
        for (int i = 20; i >= 1; --i)
            values.push_back(i);
        return values;
    }();
    QTest::newRow("median, nearest rank") << twenty << 50.0 << 10.0;
    QTest::newRow("p95 of 20") << twenty << 95.0 << 19.0;
    QTest::newRow("max") << twenty << 100.0 << 20.0;
    QTest::newRow("one batch") << std::vector<double>{7} << 95.0 << 7.0;
    QTest::newRow("none painted") << std::vector<double>{} << 50.0 << -1.0;
}

void tst_Scenario::latencyPercentile()
{
    QFETCH(std::vector<double>, latencies);
    QFETCH(double, p);
    QFETCH(double, expected);
    StreamResult run;
    run.latencyMs = latencies;
    QCOMPARE(run.latencyPercentile(p), expected);
}

void tst_Scenario::keptUp()
{
    StreamResult run = streamRun(QStringLiteral("w"), StreamWay::AppendBatch, {}, {5, 6, 7});
    QVERIFY(run.keptUp());
    run.batches = 4; // one never painted
    QVERIFY(!run.keptUp());
    run = streamRun(QStringLiteral("w"), StreamWay::AppendBatch, {}, {5, 6, 17});
    QVERIFY(!run.keptUp());
}

void tst_Scenario::axisValues_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("line length") << QStringLiteral("line-length") << QStringLiteral("10000000")
                                 << true;
    QTest::newRow("line length 0") << QStringLiteral("line-length") << QStringLiteral("0") << false;
    QTest::newRow("batch") << QStringLiteral("batch") << QStringLiteral("100") << true;
    QTest::newRow("wrap off") << QStringLiteral("wrap") << QStringLiteral("off") << true;
    QTest::newRow("wrap yes") << QStringLiteral("wrap") << QStringLiteral("yes") << false;
    QTest::newRow("font mono") << QStringLiteral("font") << QStringLiteral("mono") << true;
    QTest::newRow("font bold") << QStringLiteral("font") << QStringLiteral("bold") << false;
    QTest::newRow("cap 0") << QStringLiteral("cap") << QStringLiteral("0") << true;
    QTest::newRow("cap negative") << QStringLiteral("cap") << QStringLiteral("-1") << false;
    QTest::newRow("unknown") << QStringLiteral("colour") << QStringLiteral("red") << false;
}

void tst_Scenario::axisValues()
{
    QFETCH(QString, axis);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    StreamSettings settings;
    int lineLength = 0;
    QString error;
    QCOMPARE(applyAxisValue(axis, value, &settings, &lineLength, &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    if (axis == u"line-length" && ok)
        QCOMPARE(lineLength, value.toInt());
    if (axis == u"font" && ok)
        QVERIFY(settings.monospace);
    if (axis == u"wrap" && ok)
        QVERIFY(!settings.wrap);
}

void tst_Scenario::linesOfLength()
{
    const QStringList text{QStringLiteral("un deux trois"), QStringLiteral("quatre")};
    QCOMPARE(::linesOfLength(text, 0), text);
    const QStringList made = ::linesOfLength(text, 9);
    QCOMPARE(made.size(), text.size());
    QCOMPARE(made, (QStringList{QStringLiteral("un deux t"), QStringLiteral("quatre un")}));
    // One long line holds a megabyte at most in all.
    const QStringList long_ = ::linesOfLength(text, 600000);
    QCOMPARE(long_.size(), 2);
    QCOMPARE(long_.first().size(), 600000);
}

void tst_Scenario::recommendationComesFromTheFigures()
{
    ScenarioReport report;
    report.settings.rounds = 2;
    for (int round = 0; round < 2; ++round) {
        report.streams.push_back(
                streamRun(QStringLiteral("a"), StreamWay::AppendBatch, {}, {10, 10}, round));
        report.streams.push_back(
                streamRun(QStringLiteral("a"), StreamWay::AppendLine, {}, {10.5, 10.9}, round));
        report.streams.push_back(
                streamRun(QStringLiteral("b"), StreamWay::AppendBatch, {}, {30, 30}, round));
    }
    const std::vector<Recommendation> lines = recommend(report);
    QCOMPARE(lines.size(), size_t(2));
    QCOMPARE(lines[0].widget, QStringLiteral("a"));
    QCOMPARE(lines[0].way, QStringLiteral("ajout-lot"));
    QCOMPARE(lines[0].relative, 1.0);
    QCOMPARE(lines[1].way, QStringLiteral("ajout-ligne"));
    QCOMPARE(lines[1].cost, 10.9);
    QVERIFY(lines[1].costliestSetting.isEmpty());
}

void tst_Scenario::recommendationNamesTheCostliestSetting()
{
    ScenarioReport report;
    report.settings.axis
            = {QStringLiteral("follow"), {QStringLiteral("off"), QStringLiteral("on")}};
    report.streams.push_back(
            streamRun(QStringLiteral("a"), StreamWay::AppendBatch, QStringLiteral("off"), {4}));
    report.streams.push_back(
            streamRun(QStringLiteral("a"), StreamWay::AppendBatch, QStringLiteral("on"), {12}));
    // Judged at the first value: b is best with follow off, however it does with it on.
    report.streams.push_back(
            streamRun(QStringLiteral("b"), StreamWay::AppendBatch, QStringLiteral("off"), {20}));
    report.streams.push_back(
            streamRun(QStringLiteral("b"), StreamWay::AppendBatch, QStringLiteral("on"), {2}));
    const std::vector<Recommendation> lines = recommend(report);
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].widget, QStringLiteral("a"));
    QCOMPARE(lines[0].costliestSetting, QStringLiteral("follow=on, ×3.0"));
}

void tst_Scenario::unpaintedBatchesAreNeverRecommended()
{
    ScenarioReport report;
    StreamResult fast = streamRun(QStringLiteral("a"), StreamWay::AppendBatch, {}, {1});
    fast.batches = 5; // four never painted
    report.streams.push_back(fast);
    report.streams.push_back(streamRun(QStringLiteral("b"), StreamWay::AppendBatch, {}, {15}));
    const std::vector<Recommendation> lines = recommend(report);
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].widget, QStringLiteral("b"));
    // Where every stream left batches unshown, the best of them did not keep up either: none is
    // recommended, rather than one at the cost that ranks it last.
    report.streams.back().batches = 30;
    QVERIFY(recommend(report).empty());
}

QTEST_APPLESS_MAIN(tst_Scenario)
#include "tst_scenario.moc"
