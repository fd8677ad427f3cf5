#include "benchmark.h"
#include "benchview.h"
#include "controlcatalogue.h"
#include "fixture.h"
#include "paintwatch.h"
#include "progress.h"
#include "scenarioways.h"
#include "schedule.h"
#include "stream.h"
#include "yartotext.h"

#include <QTest>

#include <algorithm>
#include <memory>

class tst_BenchView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void viewIsTheWindowsLargeView();
    void refill_data();
    void refill();
    void widgetWithoutSelectionLeavesWaysOut();
    void terminalStreamWaitsForWhatItRead();
    void buttonRunLeavesTheLayoutToTheView();
    void slowWayStopsAtItsFirstLongRefill();
    void refillStopsAtItsLimit_data();
    void refillStopsAtItsLimit();
    void stoppedRefillStopsItsWay();
    void ratioOfAStoppedRefillIsABound_data();
    void ratioOfAStoppedRefillIsABound();
    void precisionAddsRounds_data();
    void precisionAddsRounds();
    void pairedRounds();
    void reportedRatiosArePaired();

private:
    std::unique_ptr<BenchView> m_bench;
};

void tst_BenchView::init()
{
    m_bench = std::make_unique<BenchView>();
    // Enough text that a lazy layout leaves most of it for later.
    m_bench->loadBytes(generateYartoText(200000));
}

void tst_BenchView::cleanup()
{
    m_bench.reset();
}

void tst_BenchView::viewIsTheWindowsLargeView()
{
    QWidget *edit = m_bench->view()->widget();
    QCOMPARE(edit->geometry(), QRect(300, 0, 536, 474));
    QCOMPARE(edit->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(edit->font().pixelSize(), 11);
    QVERIFY(edit->window()->windowHandle()->isExposed());
}

void tst_BenchView::refill_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Way>("way");
    for (const ControlBackend &backend : controlBackends())
        for (Way way : allWays())
            QTest::addRow("%s: %s", qPrintable(backend.key), qPrintable(wayKey(way)))
                    << backend.key << way;
}

// On every widget, each refill paints the view once, as closing the window's update bracket
// does, and its laid-out time is taken once the layout has reached the last line.
void tst_BenchView::refill()
{
    QFETCH(QString, backend);
    QFETCH(Way, way);
    const ControlBackend *found = findControlBackend(backend);
    if (ranOffscreenAlready(backend))
        QSKIP("ran in the offscreen run");
    if (const QString unavailable = found->unavailableReason(); !unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    if (backend != windowControlBackend().key) {
        m_bench = std::make_unique<BenchView>(*found);
        m_bench->loadBytes(generateYartoText(50000));
    }
    if (const QString missing = m_bench->view()->control().selectionMissing();
        !missing.isEmpty() && insertsAtSelection(way))
        QSKIP(qPrintable(missing));
    const std::unique_ptr<PaintWatch> watch = m_bench->view()->control().watchPaints();
    m_bench->prepareRefill();
    QCOMPARE(watch->paints(), 0);
    const RefillTime time = m_bench->refill(way);
    // A Qt widget paints once, when the bracket closes; GTK paints that frame, then others while
    // its loop finishes the layout.
    if (watch->paintsOfItsOwnAccord())
        QVERIFY(watch->paints() >= 1);
    else
        QCOMPARE(watch->paints(), 1);
    QVERIFY(m_bench->isLaidOut());
    QVERIFY(time.shown.wallMs > 0);
    QVERIFY(time.laidOut.wallMs >= time.shown.wallMs);
    QVERIFY(time.laidOut.cpuMs >= time.shown.cpuMs);
    QCOMPARE(m_bench->view()->Lines().Count(), m_bench->lineCount());
}

// A widget with no selection to insert at, a terminal, runs every other way asked; the two that
// insert at a selection are left out of its report with its reason, and no ratio needs them.
void tst_BenchView::widgetWithoutSelectionLeavesWaysOut()
{
    const auto available = availableControlBackends();
    const auto terminal = std::find_if(available.begin(), available.end(), [](const auto &backend) {
        return !BenchView(backend).view()->control().selectionMissing().isEmpty();
    });
    if (terminal == available.end())
        QSKIP("no widget of this build and environment lacks a selection");
    BenchView view(*terminal);
    view.loadBytes(generateYartoText(20000));
    BenchSettings settings;
    settings.ways = allWays();
    settings.repeats = settings.bulkRepeats = 1;
    settings.warmup = 0;
    Progress progress(true);
    const RunReport report = runBenchmark(view, settings, progress);
    std::vector<Way> ran;
    for (const WayResult &way : report.ways) {
        ran.push_back(way.way);
        QCOMPARE(way.refills.size(), size_t(1));
    }
    QCOMPARE(ran, (std::vector<Way>{Way::HomeMade, Way::DirectLoad, Way::DirectAppend}));
    QCOMPARE(int(report.waysLeftOut.size()), 2);
    QCOMPARE(report.waysLeftOut[0].first, Way::Standard);
    QCOMPARE(report.waysLeftOut[1].first, Way::DirectSevenSteps);
    QCOMPARE(report.waysLeftOut[0].second, view.view()->control().selectionMissing());
    for (const RatioResult &ratio : report.ratios)
        QVERIFY(!insertsAtSelection(ratio.numerator) && !insertsAtSelection(ratio.denominator));
}

// A terminal reads what it is fed from its own loop and shows it at its bottom, followed or not:
// each batch waits for a frame painted once the terminal has read it, and none is ever counted as
// shown without a paint at the moment the event loop had merely handed it over.
void tst_BenchView::terminalStreamWaitsForWhatItRead()
{
    const auto available = availableControlBackends();
    const auto terminal = std::find_if(available.begin(), available.end(), [](const auto &backend) {
        return BenchView(backend).view()->control().scenarioWays().showsEveryAppend();
    });
    if (terminal == available.end())
        QSKIP("no widget of this build and environment shows every append");
    BenchView view(*terminal);
    view.loadBytes(generateYartoText(20000));
    StreamSettings settings;
    settings.rate = 2000;
    settings.seconds = 0.5;
    // Five batches of 200 lines, as a terminal fed from a slow timer; no warm-up, each measured.
    settings.flushMs = 100;
    settings.cap = 0;
    // After the refills before it in this process, as after any update bracket: the terminal
    // must be drawn again once it is shown again.
    const StreamResult result = runStream(view, QStringList{QStringLiteral("une ligne de journal")},
                                          StreamWay::AppendBatch, settings);
    QVERIFY2(result.painted > 0, "the terminal was never painted while its lines came");
    QCOMPARE(result.unchanged, 0);
    QCOMPARE(result.latencyMs.size(), size_t(result.painted));
}

void tst_BenchView::buttonRunLeavesTheLayoutToTheView()
{
    const std::unique_ptr<PaintWatch> watch = m_bench->view()->control().watchPaints();
    std::vector<Elapsed> times;
    int progress = 0;
    const std::string line = m_bench->timedRun(Way::HomeMade, 3, &times, [&] { ++progress; });
    QCOMPARE(times.size(), size_t(3));
    QCOMPARE(progress, 3);
    QCOMPARE(watch->paints(), 3);
    QVERIFY(QString::fromStdString(line).startsWith(
            QStringLiteral("AssignMaison(SLSource,RichEdit1) : mis ")));
    // The one-call load lays out what it shows; the rest waits for the event loop.
    QVERIFY(!m_bench->isLaidOut());
}

// A refill past the cell's limit is the way's last, and counts as timed even in the warm-up.
void tst_BenchView::slowWayStopsAtItsFirstLongRefill()
{
    WayResult slow{Way::HomeMade, {}, {}, {}, {}};
    WayResult steady{Way::DirectLoad, {}, {}, {}, {}};
    std::vector<RefillCell> cells = {{m_bench.get(), &slow, 3, QString(), 1e-6},
                                     {m_bench.get(), &steady, 3, QString(), 0}};
    Progress progress(true);
    std::vector<std::vector<int>> order;
    compareInterleaved(cells, 1, 7, progress, &order);
    QVERIFY(slow.stoppedAsSlow);
    QCOMPARE(slow.warmup.size(), size_t(0));
    QCOMPARE(slow.refills.size(), size_t(1));
    QVERIFY(!steady.stoppedAsSlow);
    QCOMPARE(steady.warmup.size(), size_t(1));
    QCOMPARE(steady.refills.size(), size_t(3));
    QCOMPARE(order.size(), size_t(4));
    QCOMPARE(order.at(1), std::vector<int>{1});
}

void tst_BenchView::refillStopsAtItsLimit_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Way>("way");
    QTest::addColumn<double>("limitMs");
    for (const ControlBackend &backend : controlBackends())
        for (Way way : {Way::Standard, Way::DirectSevenSteps, Way::DirectAppend})
            for (const auto &[name, limit] : {std::pair{"at once", 1e-6}, {"partway", 3.0}})
                QTest::addRow("%s: %s, %s", qPrintable(backend.key), qPrintable(wayKey(way)), name)
                        << backend.key << way << limit;
}

// A refill by lines past its limit takes no more lines: the view shows, laid out, the lines it
// took, which the time says, and is painted as at the end of a whole refill.
void tst_BenchView::refillStopsAtItsLimit()
{
    QFETCH(QString, backend);
    QFETCH(Way, way);
    QFETCH(double, limitMs);
    const ControlBackend *found = findControlBackend(backend);
    if (ranOffscreenAlready(backend))
        QSKIP("ran in the offscreen run");
    if (const QString unavailable = found->unavailableReason(); !unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // Small, as the refill after it takes every line one by one, on the slowest widgets too.
    m_bench = std::make_unique<BenchView>(*found);
    m_bench->loadBytes(generateYartoText(20000));
    if (const QString missing = m_bench->view()->control().selectionMissing();
        !missing.isEmpty() && insertsAtSelection(way))
        QSKIP(qPrintable(missing));
    const std::unique_ptr<PaintWatch> watch = m_bench->view()->control().watchPaints();
    m_bench->prepareRefill();
    const RefillTime time = m_bench->refill(way, limitMs);
    // A fast widget may take every line within a few milliseconds: then it is whole.
    const qsizetype taken = time.stopped() ? time.stoppedAtLine : m_bench->lineCount();
    if (limitMs < 1e-3)
        QCOMPARE(time.stoppedAtLine, qsizetype(0));
    else if (time.stopped())
        QCOMPARE(time.stoppedAtLine % 64, qsizetype(0));
    QVERIFY(taken <= m_bench->lineCount());
    QCOMPARE(qsizetype(m_bench->view()->Lines().Count()), taken);
    QVERIFY(watch->paints() >= 1);
    QVERIFY(m_bench->isLaidOut());
    QVERIFY(time.laidOut.wallMs >= time.shown.wallMs);

    // The limit was the refill's alone: the next one, without, takes every line.
    m_bench->prepareRefill();
    QVERIFY(!m_bench->refill(way).stopped());
    QCOMPARE(m_bench->view()->Lines().Count(), m_bench->lineCount());
}

// In a comparison that stops its refills at the limit, the stopped refill is its way's only one
// and says where it stopped; a way that never reaches the limit keeps its rounds.
void tst_BenchView::stoppedRefillStopsItsWay()
{
    WayResult stopped{Way::DirectSevenSteps, {}, {}, {}, {}};
    WayResult whole{Way::DirectLoad, {}, {}, {}, {}};
    std::vector<RefillCell> cells = {{m_bench.get(), &stopped, 3, QString(), 1e-6, true},
                                     {m_bench.get(), &whole, 3, QString(), 60000, true}};
    Progress progress(true);
    compareInterleaved(cells, 1, 7, progress, nullptr);
    QVERIFY(stopped.stoppedAsSlow);
    QCOMPARE(stopped.refills.size(), size_t(1));
    QCOMPARE(stopped.stoppedAtLine(), qsizetype(0));
    QVERIFY(!whole.stoppedAsSlow);
    QCOMPARE(whole.refills.size(), size_t(3));
    QCOMPARE(whole.stoppedAtLine(), qsizetype(-1));
}

void tst_BenchView::ratioOfAStoppedRefillIsABound_data()
{
    QTest::addColumn<bool>("numeratorStopped");
    QTest::addColumn<bool>("denominatorStopped");
    QTest::addColumn<int>("bound"); // -1: no ratio
    QTest::newRow("neither") << false << false << int(RatioEstimate::Bound::Exact);
    QTest::newRow("numerator") << true << false << int(RatioEstimate::Bound::AtLeast);
    QTest::newRow("denominator") << false << true << int(RatioEstimate::Bound::AtMost);
    QTest::newRow("both") << true << true << -1;
}

// A stopped refill would have taken longer whole: the ratios it is part of say which way they
// can only move, and two stopped refills make none.
void tst_BenchView::ratioOfAStoppedRefillIsABound()
{
    QFETCH(bool, numeratorStopped);
    QFETCH(bool, denominatorStopped);
    QFETCH(int, bound);
    auto wayOf = [](Way way, bool stopped) {
        RefillTime time;
        time.shown = time.laidOut = {100, 100};
        time.stoppedAtLine = stopped ? 640 : -1;
        WayResult result{way, {}, {}, {}, {{0, time}}};
        result.stoppedAsSlow = stopped;
        return result;
    };
    RunReport report;
    report.ways = {wayOf(Way::DirectSevenSteps, numeratorStopped),
                   wayOf(Way::DirectAppend, denominatorStopped)};
    addRatios(report);
    const RatioEstimate ratio
            = report.ratio(Way::DirectSevenSteps, Way::DirectAppend, Figure::Shown, Measure::Wall);
    if (bound < 0) {
        QVERIFY(!ratio.isValid());
        return;
    }
    QCOMPARE(ratio.ratio, 1.0);
    QCOMPARE(int(ratio.bound), bound);
}

void tst_BenchView::precisionAddsRounds_data()
{
    QTest::addColumn<double>("maxSeconds");
    QTest::addColumn<bool>("outOfTime");

    QTest::newRow("time enough") << 600.0 << false;
    QTest::newRow("no time") << 0.0 << true;
}

// Two planned rounds give no interval: rounds are added for both ways of the ratio, together,
// until it has one as precise as asked, unless the time is up; a way of no ratio gets none.
void tst_BenchView::precisionAddsRounds()
{
    QFETCH(double, maxSeconds);
    QFETCH(bool, outOfTime);
    WayResult homeMade{Way::HomeMade, {}, {}, {}, {}};
    WayResult direct{Way::DirectLoad, {}, {}, {}, {}};
    WayResult alone{Way::DirectAppend, {}, {}, {}, {}};
    std::vector<RefillCell> cells = {{m_bench.get(), &homeMade, 2, QString()},
                                     {m_bench.get(), &direct, 2, QString()},
                                     {m_bench.get(), &alone, 2, QString()}};
    Progress progress(true);
    PrecisionReached reached;
    compareInterleaved(cells, 0, 7, progress, nullptr, {0.5, maxSeconds}, &reached);
    QCOMPARE(reached.target, 0.5);
    QCOMPARE(reached.outOfTime, outOfTime);
    QCOMPARE(alone.refills.size(), size_t(2));
    QCOMPARE(homeMade.refills.size(), direct.refills.size());
    if (outOfTime) {
        QCOMPARE(reached.roundsAdded, 0);
        QCOMPARE(reached.widest, -1.0);
    } else {
        QVERIFY(reached.roundsAdded >= minimumIntervalSamples - 2);
        QCOMPARE(homeMade.refills.size(), size_t(2 + reached.roundsAdded));
        QVERIFY(reached.widest >= 0 && reached.widest <= 0.5);
    }
}

void tst_BenchView::pairedRounds()
{
    // Two chains, 0-1-2 and 3-4, and a cell alone.
    const std::vector<std::vector<int>> blocks{{0, 1, 2}, {3, 4}, {5}};
    const auto orders = ::pairedRounds(blocks, 40, 1234);
    QCOMPARE(orders.size(), size_t(40));
    auto at = [](const std::vector<int> &order, int cell) {
        return int(std::find(order.begin(), order.end(), cell) - order.begin());
    };
    for (size_t round = 0; round < orders.size(); ++round) {
        const std::vector<int> &order = orders[round];
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        // Compared cells side by side, front to back and back to front in turn.
        const int step = at(order, 1) - at(order, 0);
        QVERIFY(step == 1 || step == -1);
        QCOMPARE(at(order, 2) - at(order, 1), step);
        const int other = at(order, 4) - at(order, 3);
        QVERIFY(other == 1 || other == -1);
        if (round > 0) {
            const std::vector<int> &before = orders[round - 1];
            QCOMPARE(step, -(at(before, 1) - at(before, 0)));
            QCOMPARE(other, -(at(before, 4) - at(before, 3)));
        }
    }
    QCOMPARE(::pairedRounds(blocks, 40, 1234), orders);
    // A seed saved with a run gives its orders again, in any build, whichever library orders them.
    const std::vector<std::vector<int>> first{
            {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5}, {4, 3, 2, 1, 0, 5}};
    QCOMPARE(::pairedRounds(blocks, 4, 1234), first);
    QVERIFY(::pairedRounds(blocks, 40, 1235) != orders);
    // Every block leads some round: no fixed order of the blocks survives.
    for (int lead : {0, 2, 3, 4, 5})
        QVERIFY(std::any_of(orders.begin(), orders.end(), [lead](const std::vector<int> &order) {
            return order.front() == lead;
        }));
}

// The comparison runs neighbours of the chain side by side: each reported ratio must be one.
void tst_BenchView::reportedRatiosArePaired()
{
    const std::vector<Way> &chain = pairingChain();
    QCOMPARE(chain.size(), allWays().size());
    for (const auto &[numerator, denominator] : reportedRatios()) {
        const auto a = std::find(chain.begin(), chain.end(), numerator);
        const auto b = std::find(chain.begin(), chain.end(), denominator);
        QVERIFY(a != chain.end() && b != chain.end());
        QCOMPARE(std::abs(int(a - b)), 1);
    }
}

QTEST_MAIN(tst_BenchView)
#include "tst_benchview.moc"
