// What the scenarios compute from their runs: batches from a rate, percentiles, the parameters
// they scan, and the recommendation, which must come from the figures alone.
#include "scenario.h"
#include "scenariobounds.h"

#include <QTest>

#include <cmath>

namespace {

// Builds a stream in which each batch was shown: the number of batches and of painted ones both
// follow from the latencies. Tests that need batches left unshown raise the count afterwards.
StreamResult streamRun(const QString &widget, StreamWay way, const QString &value,
                       std::vector<double> latencies, int round = 0)
{
    StreamResult run;
    run.widget = widget;
    run.way = way;
    run.axisValue = value;
    run.round = round;
    run.latencyMs = std::move(latencies);
    // The count is taken from the member, as the parameter has just been moved from and would no
    // longer give it.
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
    void keptUp_data();
    void keptUp();
    void axisValues_data();
    void axisValues();
    void linesOfLength();
    void recommendationComesFromTheFigures();
    void recommendationNamesTheCostliestSetting();
    void unpaintedBatchesAreNeverRecommended();
    void nothingShownIsNeverRecommended();
    void bounds_data();
    void bounds();
};

void tst_Scenario::batches_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("batch");
    QTest::addColumn<double>("flushMs");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("intervalMs");
    // With no batch given, the flush timer sets the size: 10,000 lines a second for 100 ms is
    // 1,000 lines, sent every 100 ms.
    QTest::newRow("flush timer") << 10000.0 << 0 << 100.0 << 1000 << 100.0;
    // A given batch takes precedence over the timer: 50 lines at 2,000 a second fill in 25 ms,
    // whatever flushMs says.
    QTest::newRow("batch given") << 2000.0 << 50 << 100.0 << 50 << 25.0;
    // 5 lines a second for 100 ms is half a line. A batch has at least one, and the interval
    // follows from that line, 200 ms, not from the timer.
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
    // 1,000 lines kept at 100 a batch take 10 batches to fill. The second of measurement then
    // holds another 1,000 lines, 10 batches more.
    QTest::newRow("cap a whole number of batches") << 1000 << 100 << 1.0 << 10 << 10;
    // One batch leaves the cap 50 lines short, so the division rounds up to 2. Rounding down would
    // start measuring before old lines begin to be dropped.
    QTest::newRow("cap partway through a batch") << 150 << 100 << 1.0 << 2 << 10;
    QTest::newRow("cap under a batch") << 50 << 100 << 1.0 << 1 << 10;
    // 50 ms at 1,000 lines a second is half a batch. At least one is measured, or the stream would
    // have no figure at all.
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
    // The values run from 20 down to 1, so a percentile taken without sorting first would be
    // wrong.
    const std::vector<double> twenty = [] {
        std::vector<double> values;
        for (int i = 20; i >= 1; --i)
            values.push_back(i);
        return values;
    }();
    // Nearest rank picks a measured value: 50 % of 20 is the 10th, 10, where an interpolated
    // median would give 10.5.
    QTest::newRow("median, nearest rank") << twenty << 50.0 << 10.0;
    // 95 % of 20 is the 19th value exactly, so a rounding error that pushed the rank up to 20
    // would show here.
    QTest::newRow("p95 of 20") << twenty << 95.0 << 19.0;
    QTest::newRow("max") << twenty << 100.0 << 20.0;
    QTest::newRow("one batch") << std::vector<double>{7} << 95.0 << 7.0;
    // -1 stands for no figure. It is below any real latency, so code that compares costs has to
    // exclude it before ranking.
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

void tst_Scenario::keptUp_data()
{
    QTest::addColumn<std::vector<double>>("latencies");
    QTest::addColumn<int>("batches");
    QTest::addColumn<bool>("keptUp");

    // The closest double below the frame time. With the row that has frameMs itself, it pins the
    // comparison as strictly less than a frame, without any tolerance.
    const double underFrame = std::nextafter(frameMs, 0.0);
    // Under 20 batches the longest stands for the 95th percentile.
    QTest::newRow("every batch within a frame") << std::vector<double>{5, 6, 7} << 3 << true;
    // Three latencies for four batches: the times are all good, but the missing batch alone is
    // enough to fail.
    QTest::newRow("one never shown") << std::vector<double>{5, 6, 7} << 4 << false;
    QTest::newRow("the longest a frame late") << std::vector<double>{5, 6, 17} << 3 << false;
    QTest::newRow("the longest a frame exactly") << std::vector<double>{5, frameMs} << 2 << false;
    QTest::newRow("the longest just under a frame")
            << std::vector<double>{5, underFrame} << 2 << true;
    // Of 20, the 95th percentile is the 19th: the longest alone may be late, the next not.
    std::vector<double> oneLate(19, 5.0);
    oneLate.push_back(100);
    QTest::newRow("of 20, the longest alone late") << oneLate << 20 << true;
    // With 18 short values the 19th is the first of the two at frameMs, so the percentile lands on
    // the limit and the stream fails.
    std::vector<double> twoAtFrame(18, 5.0);
    twoAtFrame.insert(twoAtFrame.end(), {frameMs, frameMs});
    QTest::newRow("of 20, the two longest a frame") << twoAtFrame << 20 << false;
    // Without any batch nothing is missing and nothing is late, yet the answer must be no.
    QTest::newRow("none shown") << std::vector<double>{} << 0 << false;
}

void tst_Scenario::keptUp()
{
    QFETCH(std::vector<double>, latencies);
    QFETCH(int, batches);
    QFETCH(bool, keptUp);
    StreamResult run = streamRun(QStringLiteral("w"), StreamWay::AppendBatch, {}, latencies);
    // streamRun() sets the count to the number of latencies. The row's own count replaces it, so
    // that some batches can be missing.
    run.batches = batches;
    QCOMPARE(run.keptUp(), keptUp);
}

void tst_Scenario::axisValues_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("line length") << QStringLiteral("line-length") << QStringLiteral("10000000")
                                 << true;
    // Zero is refused as a line length but accepted further down as a cap, where it means that
    // there is none.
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
    // The error text and the result must agree: a message when the value is refused and none when
    // it is accepted.
    QCOMPARE(error.isEmpty(), ok);
    // The length comes back through its own pointer and not in the settings, and is compared only
    // where the value was accepted.
    if (axis == u"line-length" && ok)
        QCOMPARE(lineLength, value.toInt());
    // The accepted font row is "mono" and the accepted wrap row is "off", so the two checks below
    // look for fixed values. A new accepted row for either axis would need them to depend on the
    // value.
    if (axis == u"font" && ok)
        QVERIFY(settings.monospace);
    if (axis == u"wrap" && ok)
        QVERIFY(!settings.wrap);
}

void tst_Scenario::linesOfLength()
{
    const QStringList text{QStringLiteral("un deux trois"), QStringLiteral("quatre")};
    // The :: calls the function under test, since inside the class the bare name means this
    // method. A length of 0 leaves the text as it is.
    QCOMPARE(::linesOfLength(text, 0), text);
    const QStringList made = ::linesOfLength(text, 9);
    QCOMPARE(made.size(), text.size());
    // Long lines are cut and short ones filled from the lines that come next, going round to the
    // start: "quatre", a space and "un" make 9 characters.
    QCOMPARE(made, (QStringList{QStringLiteral("un deux t"), QStringLiteral("quatre un")}));
    // One long line holds a megabyte at most in all.
    const QStringList long_ = ::linesOfLength(text, 600000);
    QCOMPARE(long_.size(), 2);
    QCOMPARE(long_.first().size(), 600000);
}

void tst_Scenario::recommendationComesFromTheFigures()
{
    ScenarioReport report;
    // The number of rounds has to match the runs added below, two for each widget and way.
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
    // Two ways of the same widget are recommended and b, at 30 ms, is not. The list can therefore
    // hold several near equals, best first.
    QCOMPARE(lines.size(), size_t(2));
    QCOMPARE(lines[0].widget, QStringLiteral("a"));
    QCOMPARE(lines[0].way, QStringLiteral("ajout-lot"));
    QCOMPARE(lines[0].relative, 1.0);
    QCOMPARE(lines[1].way, QStringLiteral("ajout-ligne"));
    // The cost is the 95th percentile: of two values the nearest rank is the second, 10.9, and
    // both rounds give the same.
    QCOMPARE(lines[1].cost, 10.9);
    // No parameter was scanned, so there is no setting to call the costliest.
    QVERIFY(lines[1].costliestSetting.isEmpty());
}

void tst_Scenario::recommendationNamesTheCostliestSetting()
{
    ScenarioReport report;
    // The order of the values matters: "off" comes first, so the ranking is made there. a costs 4
    // ms against 20 for b, and the 2 ms of b with "on" does not help it.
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
    // The factor compares the widget with itself: 12 ms with follow on over 4 ms at the first
    // value is 3.0.
    QCOMPARE(lines[0].costliestSetting, QStringLiteral("follow=on, ×3.0"));
}

void tst_Scenario::unpaintedBatchesAreNeverRecommended()
{
    ScenarioReport report;
    StreamResult fast = streamRun(QStringLiteral("a"), StreamWay::AppendBatch, {}, {1});
    // The single latency of 1 ms would win on speed alone. One batch shown out of five must rule
    // the stream out, so the slower b is recommended in its place.
    fast.batches = 5; // four never painted
    report.streams.push_back(fast);
    report.streams.push_back(streamRun(QStringLiteral("b"), StreamWay::AppendBatch, {}, {15}));
    const std::vector<Recommendation> lines = recommend(report);
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].widget, QStringLiteral("b"));
    // Where every stream left batches unshown, the best of them did not keep up either: none is
    // recommended, rather than one at the cost that ranks it last.
    report.streams.back().batches = 30;
    // b is still the last stream in the report. Its one latency now stands for 30 batches, so
    // neither stream has kept up.
    QVERIFY(recommend(report).empty());
}

// A stream that showed nothing, stopped or never past its warm-up, has no cost: the
// recommendation says none was painted rather than recommend it.
void tst_Scenario::nothingShownIsNeverRecommended()
{
    ScenarioReport report;
    StreamResult stopped = streamRun(QStringLiteral("a"), StreamWay::AppendBatch, {}, {});
    // 125 batches were due and no latency was recorded, so no percentile exists for this stream.
    stopped.batches = 125;
    report.streams.push_back(stopped);
    QVERIFY(recommend(report).empty());
    // Over two rounds, one that showed nothing leaves no median to recommend a by, however fast
    // its other round.
    report.settings.rounds = 2;
    report.streams.push_back(streamRun(QStringLiteral("a"), StreamWay::AppendBatch, {}, {1}, 1));
    // b has both its rounds at 12 ms, a complete figure, and comes first although the one good
    // round of a took 1 ms.
    for (int round = 0; round < 2; ++round)
        report.streams.push_back(
                streamRun(QStringLiteral("b"), StreamWay::AppendBatch, {}, {12}, round));
    const std::vector<Recommendation> lines = recommend(report);
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].widget, QStringLiteral("b"));
}

namespace {

// What the bounds are given of a scenario: its settings, changed from the defaults, the text,
// the widgets of this process and the probes, and the room.
struct BoundsCase
{
    ScenarioSettings settings;
    // 37 bytes a line with its line feed, 37,000 in all. The row that opens a file expects this
    // size in its message as 36,1 Ko, so changing the text changes that row.
    QByteArray text = QByteArray("une ligne de journal, de mots courts\n").repeated(1000);
    int widgets = 1; // each a QTextEdit's cost
    int probes = 0;
    // 16 GB. The number is widened before the shift, as 16 << 30 does not fit in an int. A
    // negative value means that the room is unknown.
    qint64 roomBytes = qint64(16) << 30;
};

// Starts from the defaults and applies the row's changes, so a row states only what differs. A
// change may call another one first, as the rows built on longLines do.
BoundsCase boundsCase(const std::function<void(BoundsCase &)> &change)
{
    BoundsCase c;
    change(c);
    return c;
}

} // namespace

void tst_Scenario::bounds_data()
{
    QTest::addColumn<BoundsCase>("bounds");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("says"); // empty: may run

    QTest::newRow("the defaults") << BoundsCase{} << false << QString();
    // 50 lines at 100 a second come every 0.5 s, exactly the duration. Equality is still allowed,
    // because one batch fits.
    QTest::newRow("a batch an interval as long as the duration") << boundsCase([](BoundsCase &c) {
        c.settings.stream.rate = 100;
        c.settings.stream.batch = 50;
        c.settings.stream.seconds = 0.5;
    }) << false << QString();
    QTest::newRow("a batch less often than the duration")
            << boundsCase([](BoundsCase &c) {
                   c.settings.stream.rate = 1;
                   c.settings.stream.batch = 30;
                   c.settings.stream.seconds = 0.05;
               })
            << false
            << QStringLiteral("un lot de 30 lignes à 1 ligne(s) par seconde arrive toutes les "
                              "30,0 s, plus que la durée mesurée du flux, 50 ms (--duration)");
    // A million lines at one a second take 1,000,000 s, which is 11.6 days. The row checks that
    // the message moves on to a larger unit.
    QTest::newRow("a batch every eleven days") << boundsCase([](BoundsCase &c) {
        c.settings.stream.rate = 1;
        c.settings.stream.batch = 1000000;
    }) << false << QStringLiteral("arrive toutes les 11,6 j");
    // The size here comes from the timer: 1,000 ms at 100 lines a second is 100 lines, due every
    // second in a stream of half a second.
    QTest::newRow("the flush timer longer than the duration")
            << boundsCase([](BoundsCase &c) {
                   c.settings.stream.rate = 100;
                   c.settings.stream.flushMs = 1000;
                   c.settings.stream.seconds = 0.5;
               })
            << false
            << QStringLiteral("un lot de 100 lignes à 100 ligne(s) par seconde arrive toutes "
                              "les 1,0 s");
    // 36,000 lines at 10 a second take 3,600 s. Exactly one hour is still accepted.
    QTest::newRow("a warm-up of an hour") << boundsCase([](BoundsCase &c) {
        c.settings.stream.rate = 10;
        c.settings.stream.batch = 1;
        c.settings.stream.cap = 36000;
    }) << false << QString();
    // The default cap of 10,000 lines, at one line a second, takes 10,000 s or 2.8 hours.
    QTest::newRow("a warm-up of more than an hour")
            << boundsCase([](BoundsCase &c) {
                   c.settings.stream.rate = 1;
                   c.settings.stream.batch = 1;
               })
            << false
            << QStringLiteral("la mise en régime, jusqu'à 10 000 lignes gardées (--cap) à 1 "
                              "ligne(s) par seconde, prendrait 2,8 h");
    // The search starts at 100 lines a second whatever rate is set. Filling a million lines then
    // takes 10,000 s, while at the configured rate it would take one second and pass.
    QTest::newRow("the rate search's first try") << boundsCase([](BoundsCase &c) {
        c.settings.findRate = true;
        c.settings.stream.cap = 1000000;
        c.settings.stream.rate = 1000000;
    }) << false << QStringLiteral("--find-rate, à 100 lignes par seconde : la mise en régime");
    // 1e7 lines a second for 3,600 s is 36,000,000,000 batches of one line, and the warm-up adds
    // the 10,000 of the cap. The limit quoted is the largest 32-bit int, the type that counts the
    // batches.
    QTest::newRow("more batches than a stream counts") << boundsCase([](BoundsCase &c) {
        c.settings.stream.rate = 1e7;
        c.settings.stream.batch = 1;
        c.settings.stream.seconds = 3600;
    }) << false << QStringLiteral("36 000 010 000 lots de 1 ligne(s), plus que les 2 147 483 647");
    // Each scanned value is checked, not just the first. 100 passes and 100000 is refused, and the
    // message opens with the value at fault.
    QTest::newRow("a scanned value alone") << boundsCase([](BoundsCase &c) {
        c.settings.axis
                = {QStringLiteral("batch"), {QStringLiteral("100"), QStringLiteral("100000")}};
    }) << false << QStringLiteral("--param batch=100000 : un lot de 100 000 lignes à 10 000");
    // A stream takes its lines from the text, so it cannot run on an empty one. Opening an empty
    // file is allowed, as the last row shows.
    QTest::newRow("an empty text") << boundsCase([](BoundsCase &c) { c.text.clear(); }) << false
                                   << QStringLiteral("le texte est vide (0 octet)");
    // 200 lines of ten million characters a batch, 10,000 kept: 5 bytes a character in
    // QTextEdit, 500 GB, with 8 GB for the batch and its joined text.
    QTest::newRow("line length times batch")
            << boundsCase([](BoundsCase &c) {
                   // The figure in the message divides by 1024 three times: 500 + 8 billion bytes
                   // make 473 Go.
                   c.settings.axis = {QStringLiteral("line-length"), {QStringLiteral("10000000")}};
               })
            << true
            << QStringLiteral(
                       "Mémoire insuffisante : --param line-length=10000000 : ce flux, "
                       "des lots de 200 lignes d'au plus 10 000 000 caractères, 10 000 lignes "
                       "gardées par vue, 1 vue demanderait environ 473 Go, et le "
                       "processus n'a plus que 16,0 Go (limite d'essai)");
    // The same demand as the row before. With no known room there is nothing to compare it with,
    // so the run is allowed.
    QTest::newRow("no room known: memory never refused") << boundsCase([](BoundsCase &c) {
        c.settings.axis = {QStringLiteral("line-length"), {QStringLiteral("10000000")}};
        c.roomBytes = -1;
    }) << false << QString();
    // Without a cap, a million lines a second for an hour: 3.6 billion lines of 36 characters.
    QTest::newRow("rate times duration, no cap") << boundsCase([](BoundsCase &c) {
        c.settings.stream.rate = 1e6;
        // Batches of 1,000 keep the count at 3.6 million, well under what an int holds, so that
        // memory is what refuses this row.
        c.settings.stream.batch = 1000;
        c.settings.stream.seconds = 3600;
        c.settings.stream.cap = 0;
    }) << true << QStringLiteral("3 600 000 000 lignes gardées par vue");
    // Each view keeps its last text: 10,000 lines of 100,000 characters, 4.7 GB in a QTextEdit,
    // fit in 8 GB once, not twice; a probe's widget is taken at the costliest, 11.7 GB with its
    // batch.
    const auto longLines = [](BoundsCase &c) {
        c.settings.axis = {QStringLiteral("line-length"), {QStringLiteral("100000")}};
        c.settings.stream.batch = 10;
        c.settings.stream.rate = 1000;
        c.roomBytes = qint64(8) << 30;
    };
    QTest::newRow("one view's text") << boundsCase(longLines) << false << QString();
    // Twice 5 billion bytes is 9.3 Go, over the 8 given, and the batch is too small to change the
    // rounded figure.
    QTest::newRow("every view's text") << boundsCase([&](BoundsCase &c) {
        longLines(c);
        c.widgets = 2;
    }) << true << QStringLiteral("2 vues demanderait environ 9,3 Go");
    // There is no widget here, so the whole estimate comes from the probe, which must be counted
    // as a view as well.
    QTest::newRow("a probe's text") << boundsCase([&](BoundsCase &c) {
        longLines(c);
        c.widgets = 0;
        c.probes = 1;
    }) << true << QStringLiteral("1 vue demanderait environ 11,7 Go");
    // One line of 100,000 characters among 999 of nine: 10,000 lines kept go ten times round the
    // text, 1,089,910 characters, 11.1 MB in a QTextEdit with their paragraphs, and 0.5 MB more
    // for a batch, the text's lines and the figures, where as many of the longest line would take
    // 5 GB.
    const auto oneLongLine = [](BoundsCase &c) {
        c.text = QByteArray(100000, 'x') + '\n' + QByteArray("abcdefghi\n").repeated(999);
        c.roomBytes = qint64(64) << 20;
    };
    QTest::newRow("one long line among short ones")
            << boundsCase(oneLongLine) << false << QString();
    // The estimate, 11.6 Mo, is a little below the 12 given and is still refused, so a demand that
    // comes this close to the room counts as too much.
    QTest::newRow("one long line among short ones, in less room")
            << boundsCase([&](BoundsCase &c) {
                   oneLongLine(c);
                   c.roomBytes = qint64(12) << 20;
               })
            << true
            << QStringLiteral("des lots de 200 lignes d'au plus 100 000 caractères, 10 000 lignes "
                              "gardées par vue, 1 vue demanderait environ 11,6 Mo");
    // The room is set far below the need: 1,000 paragraphs at 565 bytes and 36,000 characters at 5
    // already make 745,000 bytes, against 200,000.
    QTest::newRow("a file opened")
            << boundsCase([](BoundsCase &c) {
                   c.settings.scenario = Scenario::Open;
                   c.roomBytes = 200000;
               })
            << true
            << QStringLiteral("Mémoire insuffisante : ouvrir ce texte de 36,1 Ko dans une vue "
                              "neuve demanderait environ 878 Ko");
    QTest::newRow("an empty file opened") << boundsCase([](BoundsCase &c) {
        c.settings.scenario = Scenario::Open;
        c.text.clear();
    }) << false << QString();
}

void tst_Scenario::bounds()
{
    QFETCH(BoundsCase, bounds);
    QFETCH(bool, memory);
    QFETCH(QString, says);
    // Each widget of the case gets the same figures. 5.0 is the bytes a character and 565 those a
    // paragraph: 1,089,910 characters and 10,000 lines give the 11.1 MB quoted for the long line
    // among short ones.
    const std::vector<ScenarioWidget> widgets(size_t(bounds.widgets),
                                              {QStringLiteral("QTextEdit"), {5.0, 565, 36}});
    const ScenarioRefusal refusal
            = scenarioRefusal(bounds.settings, bounds.text, widgets, bounds.probes,
                              {bounds.roomBytes, QStringLiteral("limite d'essai")});
    // French groups a number's digits with a narrow space.
    const QString message = QString(refusal.message).replace(QChar(0x202F), u' ');
    // An empty expected text is contained in any message, so for rows that may run it is the
    // comparison with refused() that decides. The message is printed on failure to show what was
    // said.
    QVERIFY2(message.contains(says) && refusal.refused() == !says.isEmpty(), qPrintable(message));
    // Tells a refusal for lack of memory from one for time or counts. It has to be false as well
    // when nothing is refused.
    QCOMPARE(refusal.memory, memory);
}

QTEST_APPLESS_MAIN(tst_Scenario)
#include "tst_scenario.moc"
