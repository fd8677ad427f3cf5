// The stream's figures from what happened and when, on a clock the test advances: a fake widget
// costs a set time for each line appended, each line trimmed and each scroll, and paints a set
// time after a batch is handled, or never; each row's figures are worked out by hand from those
// costs, and must come out exactly.
#include "stream.h"
#include "streamledger.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

// QCOMPARE lets two doubles differ by a part in 10^12: on this clock the figures are exact.
#define COMPARE_EXACTLY(actual, expected)                                                         \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(QStringLiteral("%1 au lieu de %2")                                         \
                                .arg(double(actual), 0, 'g', 17)                                   \
                                .arg(double(expected), 0, 'g', 17)))

namespace {

QList<double> listOf(const std::vector<double> &values)
{
    return QList<double>(values.begin(), values.end());
}

constexpr double never = std::numeric_limits<double>::infinity();
constexpr int linesPerBatch = 100;
constexpr double intervalMs = 100;
constexpr double heartbeatMs = 5;
constexpr double drainMs = 10000;

struct FakeWidget
{
    double appendPerLineMs = 0.0625;
    double trimPerLineMs = 0;
    double scrollMs = 0;
    double paintAfterMs = 2.5; // after the batch is handled, the loop free meanwhile
    std::vector<int> unpainted; // batches, from 1, for which it paints nothing
};

struct Plan
{
    int batches = 4; // produced, the warm-up's included
    int cap = 0;
    // Whether the ledger leaves out the batches before the view holds cap lines, as a stream
    // does; without, every batch is measured, so that a row sees the rules of the other figures
    // on every batch.
    bool warmUp = false;
    bool follow = false;
    bool stopWhenBehind = false;
    double holdUpAtMs = never; // the loop held up by something else, for holdUpMs
    double holdUpMs = 0;
};

// The event loop of a stream as the benchmark runs one, on the test's clock: the application's
// timer takes the batches due every interval, a heartbeat beats every 5 ms, and a timer due while
// the loop is busy fires once it is free, then is due an interval after it was due, or after it
// fired where that is already past. Timers due at once fire in the order of the enum.
class FakeStream
{
public:
    FakeStream(const Plan &plan, const FakeWidget &widget)
        : m_plan(plan), m_widget(widget), m_ledger(settingsOf(plan))
    {
    }

    void run()
    {
        const double endMs = m_plan.batches * intervalMs + 2 * intervalMs;
        double due[Events] = {heartbeatMs, intervalMs, m_plan.holdUpAtMs, never, endMs,
                              m_plan.batches * intervalMs + intervalMs + drainMs};
        for (;;) {
            const int event = int(std::min_element(std::begin(due), std::end(due)) - due);
            m_nowMs = std::max(m_nowMs, due[event]);
            switch (event) {
            case Beat:
                due[Beat] = next(due[Beat], heartbeatMs);
                m_ledger.beat(m_nowMs);
                break;
            case Take:
                due[Take] = next(due[Take], intervalMs);
                takeDue(endMs, &due[Paint]);
                break;
            case HoldUp:
                due[HoldUp] = never;
                m_nowMs += m_plan.holdUpMs;
                break;
            case Paint:
                due[Paint] = never;
                if (m_ledger.paintEnded(m_nowMs) && m_plan.stopWhenBehind && m_ledger.behind()) {
                    m_ledger.stopProducing();
                    return;
                }
                break;
            case End:
                due[End] = never;
                due[Take] = never;
                m_ledger.stopProducing();
                break;
            case Quit:
                return;
            }
            if (m_ledger.drained())
                return;
        }
    }

    const StreamLedger &ledger() const { return m_ledger; }
    double nowMs() const { return m_nowMs; }

private:
    enum Event { Beat, Take, HoldUp, Paint, End, Quit, Events };

    static StreamLedger::Settings settingsOf(const Plan &plan)
    {
        // The warm-up the stream's own settings give the plan's cap.
        StreamSettings stream;
        stream.batch = linesPerBatch;
        stream.rate = linesPerBatch * 1000 / intervalMs;
        stream.cap = plan.cap;
        StreamLedger::Settings settings;
        settings.linesPerBatch = linesPerBatch;
        settings.warmupBatches = plan.warmUp ? stream.warmupBatches() : 0;
        settings.batches = plan.batches - settings.warmupBatches;
        settings.follow = plan.follow;
        settings.heartbeatMs = heartbeatMs;
        return settings;
    }

    double next(double due, double interval) const
    {
        return due + interval >= m_nowMs ? due + interval : m_nowMs + interval;
    }

    void takeDue(double endMs, double *paintDue)
    {
        while (m_taken < m_plan.batches && (m_taken + 1) * intervalMs <= m_nowMs
               && m_nowMs < endMs) {
            ++m_taken;
            const double began = m_nowMs;
            m_lines += linesPerBatch;
            const int trimmed = m_plan.cap > 0 ? std::max(0, m_lines - m_plan.cap) : 0;
            m_lines -= trimmed;
            m_nowMs += linesPerBatch * m_widget.appendPerLineMs + trimmed * m_widget.trimPerLineMs
                    + (m_plan.follow ? m_widget.scrollMs : 0);
            m_ledger.batchHandled(m_taken * intervalMs, began, m_nowMs);
            const auto &unpainted = m_widget.unpainted;
            if (std::find(unpainted.begin(), unpainted.end(), m_taken) == unpainted.end())
                *paintDue = std::min(*paintDue, m_nowMs + m_widget.paintAfterMs);
        }
        // The zero timer each batch posted, before any timer.
        m_ledger.loopHandled(m_nowMs);
    }

    Plan m_plan;
    FakeWidget m_widget;
    StreamLedger m_ledger;
    double m_nowMs = 0;
    int m_taken = 0;
    int m_lines = 0;
};

} // namespace

class tst_StreamLedger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stream_data();
    void stream();
    void unhandledBatchWaitsForTheLoop();
    void nothingTakenOnceStopped();
    void harnessWithinLatency_data();
    void harnessWithinLatency();
    void stallThresholds_data();
    void stallThresholds();
    void lateThresholds_data();
    void lateThresholds();
};

void tst_StreamLedger::stream_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<FakeWidget>("widget");
    QTest::addColumn<std::vector<double>>("latencies");
    QTest::addColumn<std::vector<double>>("handling");
    QTest::addColumn<int>("painted");
    QTest::addColumn<int>("unchanged");
    QTest::addColumn<int>("stallsOverFrame");
    QTest::addColumn<int>("stallsOver100");
    QTest::addColumn<double>("longestStallMs");
    QTest::addColumn<int>("late");
    QTest::addColumn<double>("lastShownMs");

    // 100 lines at 1/16 ms each: handled 6.25 ms after arriving, painted 2.5 ms later. The beat
    // due at 5 ms past each arrival fires once the append is done, 1.25 ms late.
    const FakeWidget plain;
    QTest::newRow("plain batches")
            << Plan{} << plain << std::vector<double>{8.75, 8.75, 8.75, 8.75}
            << std::vector<double>{6.25, 6.25, 6.25, 6.25} << 4 << 0 << 0 << 0 << 1.25 << 0
            << 408.75;

    // A cap of 150: the second batch trims 50 lines, the others 100, at 1/8 ms each. The beats
    // slip: after the second batch they fall at 2.5 ms past each 5, so that the third batch's
    // append holds the loop from 297.5 to 318.75, 16.25 ms late, still under a frame.
    FakeWidget trimming = plain;
    trimming.trimPerLineMs = 0.125;
    Plan capped;
    capped.cap = 150;
    QTest::newRow("cap: the trim is part of the handling")
            << capped << trimming << std::vector<double>{8.75, 15, 21.25, 21.25}
            << std::vector<double>{6.25, 12.5, 18.75, 18.75} << 4 << 0 << 0 << 0 << 16.25 << 2
            << 421.25;

    // More than one batch in twenty a frame late: twenty batches, the second late one stops the
    // stream at its paint.
    Plan behind = capped;
    behind.batches = 20;
    behind.stopWhenBehind = true;
    QTest::newRow("behind: the second late batch of twenty stops the stream")
            << behind << trimming << std::vector<double>{8.75, 15, 21.25, 21.25}
            << std::vector<double>{6.25, 12.5, 18.75, 18.75} << 4 << 0 << 0 << 0 << 16.25 << 2
            << 421.25;

    // The same cap, the warm-up left out: the first two batches find the view short of 150
    // lines, the second trimming only 50; from the third on, each trims 100. The longest stall
    // is the third's, whose append holds the beat of 302.5 until 318.75; the one before it, the
    // warm-up's 1.25 ms, is not counted, nor any of its latencies or handling times.
    Plan warmUp = capped;
    warmUp.batches = 6;
    warmUp.warmUp = true;
    QTest::newRow("warm-up: the batches before the cap is reached are not measured")
            << warmUp << trimming << std::vector<double>{21.25, 21.25, 21.25, 21.25}
            << std::vector<double>{18.75, 18.75, 18.75, 18.75} << 4 << 0 << 0 << 0 << 16.25 << 4
            << 621.25;

    // Nothing measured: the loop, held up from 152.5 to 652.5, lets the stream end after the
    // first batch, still in its warm-up of three; the 497.5 ms stall was the warm-up's.
    Plan neverWarm;
    neverWarm.cap = 300;
    neverWarm.warmUp = true;
    neverWarm.holdUpAtMs = 152.5;
    neverWarm.holdUpMs = 500;
    QTest::newRow("warm-up never over: nothing measured")
            << neverWarm << plain << std::vector<double>{} << std::vector<double>{} << 0 << 0 << 0
            << 0 << 0.0 << 0 << 0.0;

    // Painted 25 ms after its handling, well past a frame: followed, the batch waits for that
    // paint; not followed, a beat a frame after its handling has shown it, without a paint, at
    // its handled time, and the paint comes too late to count.
    FakeWidget latePaint = plain;
    latePaint.scrollMs = 0.5;
    latePaint.paintAfterMs = 25;
    Plan followed;
    followed.follow = true;
    QTest::newRow("follow: a late paint still counts as painted")
            << followed << latePaint << std::vector<double>{31.75, 31.75, 31.75, 31.75}
            << std::vector<double>{6.75, 6.75, 6.75, 6.75} << 4 << 0 << 0 << 0 << 1.75 << 4
            << 431.75;
    QTest::newRow("not followed: a paint later than a frame is not waited for")
            << Plan{} << latePaint << std::vector<double>{6.25, 6.25, 6.25, 6.25}
            << std::vector<double>{6.25, 6.25, 6.25, 6.25} << 0 << 4 << 0 << 0 << 1.25 << 0
            << 406.25;

    // The last two batches go below the view: shown at their handling, by the beat at 325 ms,
    // the first more than a frame after 306.25.
    FakeWidget belowView = plain;
    belowView.unpainted = {3, 4};
    QTest::newRow("below the view: shown without a paint")
            << Plan{} << belowView << std::vector<double>{8.75, 8.75, 6.25, 6.25}
            << std::vector<double>{6.25, 6.25, 6.25, 6.25} << 2 << 2 << 0 << 0 << 1.25 << 0
            << 406.25;

    // Followed, a batch that no paint ever shows waits until the drain ends, never shown.
    FakeWidget lastUnpainted = plain;
    lastUnpainted.scrollMs = 0.5;
    lastUnpainted.unpainted = {4};
    QTest::newRow("pending at the end: never shown")
            << followed << lastUnpainted << std::vector<double>{9.25, 9.25, 9.25}
            << std::vector<double>{6.75, 6.75, 6.75, 6.75} << 3 << 0 << 0 << 0 << 1.75 << 0
            << 309.25;

    // The loop held up from 152.5 to 272.5: the beat of 150 is followed by one at 272.5, 117.5 ms
    // late, and the second batch, due at 200, is taken then and painted at 281.25. The beats then
    // fall at 2.5 ms past each 5, and the appends at 300 and 400 hold them 3.75 ms.
    Plan heldUp;
    heldUp.holdUpAtMs = 152.5;
    heldUp.holdUpMs = 120;
    QTest::newRow("a stall of the loop, seen by the heartbeat")
            << heldUp << plain << std::vector<double>{8.75, 81.25, 8.75, 8.75}
            << std::vector<double>{6.25, 6.25, 6.25, 6.25} << 4 << 0 << 1 << 1 << 117.5 << 1
            << 408.75;
}

void tst_StreamLedger::stream()
{
    QFETCH(Plan, plan);
    QFETCH(FakeWidget, widget);
    QFETCH(std::vector<double>, latencies);
    QFETCH(std::vector<double>, handling);
    QFETCH(int, painted);
    QFETCH(int, unchanged);
    QFETCH(int, stallsOverFrame);
    QFETCH(int, stallsOver100);
    QFETCH(double, longestStallMs);
    QFETCH(int, late);
    QFETCH(double, lastShownMs);

    FakeStream stream(plan, widget);
    stream.run();
    StreamResult result;
    stream.ledger().writeTo(&result, stream.nowMs());
    // QList's equality is exact, and a failure prints every value.
    QCOMPARE(listOf(result.latencyMs), listOf(latencies));
    QCOMPARE(listOf(result.handlingMs), listOf(handling));
    QCOMPARE(result.painted, painted);
    QCOMPARE(result.unchanged, unchanged);
    QCOMPARE(result.stallsOverFrame, stallsOverFrame);
    QCOMPARE(result.stallsOver100, stallsOver100);
    COMPARE_EXACTLY(result.longestStallMs, longestStallMs);
    QCOMPARE(stream.ledger().late(), late);
    QCOMPARE(stream.ledger().linesShown(), (painted + unchanged) * qint64(linesPerBatch));
    COMPARE_EXACTLY(stream.ledger().lastShownMs(), lastShownMs);
    QCOMPARE(result.warmupBatches, plan.warmUp ? (plan.cap + linesPerBatch - 1) / linesPerBatch : 0);
}

// A beat before the loop has handled a batch cannot show it without a paint: when it was handled
// is not known yet.
void tst_StreamLedger::unhandledBatchWaitsForTheLoop()
{
    StreamLedger ledger({});
    ledger.batchHandled(100, 100, 106.25);
    ledger.beat(150);
    ledger.loopHandled(151);
    ledger.beat(160);
    QVERIFY(!ledger.drained());
    ledger.beat(170);
    StreamResult result;
    ledger.writeTo(&result, 200);
    QCOMPARE(listOf(result.latencyMs), QList<double>{51});
    QCOMPARE(result.unchanged, 1);
}

// What the producer queued before it stopped is never taken: neither handled nor waited for.
void tst_StreamLedger::nothingTakenOnceStopped()
{
    StreamLedger ledger({});
    ledger.batchHandled(100, 100, 101);
    ledger.stopProducing();
    ledger.batchHandled(200, 200, 201);
    QVERIFY(!ledger.drained());
    QVERIFY(ledger.paintEnded(210));
    QVERIFY(ledger.drained());
    StreamResult result;
    ledger.writeTo(&result, 300);
    QCOMPARE(listOf(result.handlingMs), QList<double>{1});
    QCOMPARE(listOf(result.latencyMs), QList<double>{110});
    QCOMPARE(result.painted, 1);
}

// Each batch's window, from its arrival to when it was shown, against the harness's spans told
// in order; the figures are the most harness time in one window and the largest share of one.
void tst_StreamLedger::harnessWithinLatency_data()
{
    using Spans = std::vector<std::pair<double, double>>;
    QTest::addColumn<Spans>("spans");
    QTest::addColumn<double>("mostMs");
    QTest::addColumn<double>("largestShare");
    QTest::addColumn<double>("totalMs"); // of the two windows' 18 ms together

    // Two batches: the first arrives at 0 and is painted at 10, the second arrives at 20 and is
    // painted at 28.
    QTest::newRow("none") << Spans{} << 0.0 << 0.0 << 0.0;
    QTest::newRow("inside a window") << Spans{{4, 5}} << 1.0 << 0.1 << 1.0;
    QTest::newRow("cut at the window's start and end")
            << Spans{{-2, 1}, {9, 12}} << 2.0 << 0.2 << 2.0;
    QTest::newRow("between the windows, nothing") << Spans{{12, 20}} << 0.0 << 0.0 << 0.0;
    QTest::newRow("overlapping spans counted once") << Spans{{4, 6}, {5, 7}} << 3.0 << 0.3 << 3.0;
    // 3 ms of the first window's 10, 2.5 of the second's 8: the most, and the largest share,
    // come from different batches.
    QTest::newRow("the most from one window, the largest share from another")
            << Spans{{1, 4}, {22, 24.5}} << 3.0 << 0.3125 << 5.5;
}

void tst_StreamLedger::harnessWithinLatency()
{
    using Spans = std::vector<std::pair<double, double>>;
    QFETCH(Spans, spans);
    QFETCH(double, mostMs);
    QFETCH(double, largestShare);
    QFETCH(double, totalMs);

    StreamLedger ledger({});
    for (const auto &[began, ended] : spans)
        ledger.harnessRan(began, ended);
    ledger.batchHandled(0, 0, 1);
    ledger.loopHandled(1);
    QVERIFY(ledger.paintEnded(10));
    ledger.batchHandled(20, 20, 21);
    QVERIFY(ledger.paintEnded(28));
    StreamResult result;
    ledger.writeTo(&result, 30);
    COMPARE_EXACTLY(result.harnessMsMax, mostMs);
    COMPARE_EXACTLY(result.harnessShareMax, largestShare);
    COMPARE_EXACTLY(result.harnessShareTotal, totalMs / 18);

    StreamLedger nothingShown({});
    nothingShown.harnessRan(0, 1);
    nothingShown.writeTo(&result, 30);
    QCOMPARE(result.harnessMsMax, -1.0);
    QCOMPARE(result.harnessShareMax, -1.0);
    QCOMPARE(result.harnessShareTotal, -1.0);
}

// A stall is the time between two beats beyond the heartbeat's own interval, counted where it is
// longer than a frame, or than 100 ms: at each edge exactly, it is not.
void tst_StreamLedger::stallThresholds_data()
{
    QTest::addColumn<double>("gapMs"); // between two beats
    QTest::addColumn<int>("overFrame");
    QTest::addColumn<int>("over100");
    QTest::addColumn<double>("longestMs");

    const double frameGap = heartbeatMs + frameMs;
    const double justPastFrame = std::nextafter(frameGap, never);
    QTest::newRow("the heartbeat on time") << heartbeatMs << 0 << 0 << 0.0;
    QTest::newRow("a frame exactly") << frameGap << 0 << 0 << frameMs;
    QTest::newRow("just past a frame") << justPastFrame << 1 << 0 << justPastFrame - heartbeatMs;
    QTest::newRow("100 ms exactly") << heartbeatMs + 100 << 1 << 0 << 100.0;
    const double justPast100 = std::nextafter(heartbeatMs + 100, never);
    QTest::newRow("just past 100 ms") << justPast100 << 1 << 1 << justPast100 - heartbeatMs;
}

void tst_StreamLedger::stallThresholds()
{
    QFETCH(double, gapMs);
    QFETCH(int, overFrame);
    QFETCH(int, over100);
    QFETCH(double, longestMs);
    StreamLedger ledger({});
    ledger.beat(0);
    ledger.beat(gapMs);
    StreamResult result;
    ledger.writeTo(&result, gapMs);
    QCOMPARE(result.stallsOverFrame, overFrame);
    QCOMPARE(result.stallsOver100, over100);
    COMPARE_EXACTLY(result.longestStallMs, longestMs);
}

// A batch is late from a frame after its arrival, the frame itself included; a stream is behind
// once more than one measured batch in twenty is late.
void tst_StreamLedger::lateThresholds_data()
{
    QTest::addColumn<std::vector<double>>("latencies"); // of the first batches of twenty
    QTest::addColumn<int>("late");
    QTest::addColumn<bool>("behind");

    const double underFrame = std::nextafter(frameMs, 0.0);
    QTest::newRow("just under a frame") << std::vector<double>{underFrame} << 0 << false;
    QTest::newRow("a frame exactly") << std::vector<double>{frameMs} << 1 << false;
    QTest::newRow("one in twenty late") << std::vector<double>{frameMs, 1} << 1 << false;
    QTest::newRow("two in twenty late") << std::vector<double>{frameMs, 30} << 2 << true;
}

void tst_StreamLedger::lateThresholds()
{
    QFETCH(std::vector<double>, latencies);
    QFETCH(int, late);
    QFETCH(bool, behind);
    StreamLedger::Settings settings;
    settings.batches = 20;
    StreamLedger ledger(settings);
    // Batch i arrives at 100 i, is handled at once, and painted its latency later.
    for (size_t i = 0; i < latencies.size(); ++i) {
        const double arrival = 100.0 * double(i);
        ledger.batchHandled(arrival, arrival, arrival);
        QVERIFY(ledger.paintEnded(arrival + latencies[i]));
    }
    QCOMPARE(ledger.late(), late);
    QCOMPARE(ledger.behind(), behind);
}

QTEST_APPLESS_MAIN(tst_StreamLedger)
#include "tst_streamledger.moc"
