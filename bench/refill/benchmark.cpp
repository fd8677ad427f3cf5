/*
 * Times refills of one text made in several ways and turns the times into ratios between ways.
 * runBenchmark first runs the program's own ways as the button does, then has compareInterleaved
 * run the ways in turn, round by round, each refill stored in its WayResult with its round number.
 * That number is the link: pairedValues sets side by side the refills two ways made in the same
 * round, and both the search for more precision and addRatios work from those pairs. Ratios are
 * therefore computed once the rounds are over, and the rates and summaries are read from the
 * finished report.
 */
#include "benchmark.h"

#include "directways.h"
#include "filesize.h"
#include "instructions.h"
#include "memory.h"
#include "runprogress.h"
#include "schedule.h"
#include "tmemorystream.h"

#include <algorithm>
#include <optional>

namespace {

// The cells in blocks for pairedRounds: per view, the cells whose ways are neighbours in the
// pairing chain, so that the two ways of every reported ratio run side by side.
std::vector<std::vector<int>> pairingBlocks(const std::vector<RefillCell> &cells)
{
    std::vector<const BenchView *> views;
    for (const RefillCell &cell : cells)
        if (std::find(views.begin(), views.end(), cell.view) == views.end())
            views.push_back(cell.view);
    std::vector<std::vector<int>> blocks;
    for (const BenchView *view : views) {
        std::vector<int> block;
        for (Way way : pairingChain()) {
            const auto cell = std::find_if(cells.begin(), cells.end(), [&](const RefillCell &c) {
                return c.view == view && c.way->way == way;
            });
            // A way without a cell cuts the chain, since its neighbours share no reported ratio:
            // without Standard, the view gives two blocks, DirectAppend with DirectSevenSteps, and
            // HomeMade with DirectLoad.
            if (cell != cells.end()) {
                block.push_back(int(cell - cells.begin()));
            } else if (!block.empty()) {
                blocks.push_back(std::move(block));
                // A moved-from vector has no promised content, so it is emptied before the next
                // block grows in it.
                block.clear();
            }
        }
        if (!block.empty())
            blocks.push_back(std::move(block));
    }
    return blocks;
}

} // namespace

// The limit is in wall time, which counting instructions stretches: 2 s gives 2000 ms, or 100000
// ms while counting. Zero stays zero, which refillCell takes as no limit.
double BenchSettings::slowRefillMs() const
{
    constexpr double callgrindSlowdown = 50;
    const double nativeMs = slowSeconds * 1000;
    return InstructionCount::active() ? nativeMs * callgrindSlowdown : nativeMs;
}

namespace {

// One refill of a cell in a round, timed, or warm-up; round counts the warm-up rounds too.
void refillCell(RefillCell &cell, int round, int warmup, RunProgress &progress)
{
    const bool warming = round < warmup;
    progress.advance(QStringLiteral("%1, %2%3")
                             .arg(warming ? QStringLiteral("échauffement")
                                          : QStringLiteral("comparaison"),
                                  cell.label, wayName(cell.way->way)));
    cell.view->prepareRefill();
    // A cell that stopsAtLimit hands its limit to the view; for the others the time is compared
    // with slowMs once the refill has returned.
    const RefillTime time
            = cell.view->refill(cell.way->way, cell.stopsAtLimit ? cell.slowMs : 0);
    // Timed rounds count from 0 after the warm-up: with 2 warm-up rounds, round 5 is timed round
    // 3. A warm-up round gives 0, used if its refill turns out to be the way's last.
    const int timedRound = std::max(round - warmup, 0);
    // A refill past the limit ends its way even in the warm-up, and goes through addLastRefill
    // rather than into warmup, so that a very slow way still has a result.
    if (cell.slowMs > 0 && (time.shown.wallMs > cell.slowMs || time.stopped())) {
        cell.way->addLastRefill({timedRound, time});
    } else {
        (warming ? cell.way->warmup : cell.way->refills)
                .push_back({warming ? round : timedRound, time});
    }
}

// The cells of the reported ratios that are not yet as precise as asked, on the wall clock,
// shown or laid out; widest receives the widest relative half-width, or -1 when some ratio has
// no interval yet.
std::vector<int> impreciseCells(const std::vector<RefillCell> &cells, double precision,
                                double *widest)
{
    std::vector<int> imprecise;
    *widest = 0;
    // A way may stand in several ratios, but its cell is to run once a round.
    auto mark = [&imprecise](int cell) {
        if (std::find(imprecise.begin(), imprecise.end(), cell) == imprecise.end())
            imprecise.push_back(cell);
    };
    // Both orders of two cells are tried, as a reported ratio has a direction, and cells of
    // different views are not compared.
    for (size_t a = 0; a < cells.size(); ++a) {
        for (size_t b = 0; b < cells.size(); ++b) {
            const RefillCell &top = cells[a];
            const RefillCell &bottom = cells[b];
            const auto &pairs = reportedRatios();
            if (top.view != bottom.view
                || std::find(pairs.begin(), pairs.end(),
                             std::pair{top.way->way, bottom.way->way})
                        == pairs.end())
                continue;
            for (Figure figure : {Figure::Shown, Figure::LaidOut}) {
                std::vector<double> x;
                std::vector<double> y;
                pairedValues(*top.way, *bottom.way, figure, Measure::Wall, &x, &y);
                const RatioEstimate estimate = pairedRatio(x, y);
                const bool slowStopped = top.way->stoppedAsSlow || bottom.way->stoppedAsSlow;
                if (slowStopped)
                    continue; // a way past the slow limit makes no more refills
                // Once -1, widest stays so for the rest of the search: a later ratio's width must
                // not hide that one has no interval.
                if (!estimate.hasInterval()) {
                    *widest = -1;
                } else if (*widest >= 0) {
                    *widest = std::max(*widest, estimate.relativeHalfWidth());
                }
                // Both ways are marked, because a new refill of one without the other in the same
                // round would add no pair.
                if (!estimate.hasInterval() || estimate.relativeHalfWidth() > precision) {
                    mark(int(a));
                    mark(int(b));
                }
            }
        }
    }
    return imprecise;
}

} // namespace

// Runs the warm-up, then the planned rounds, then added rounds if a half-width is asked for. With
// 2 warm-up rounds and cells of 5 and 10 repeats, 12 rounds are planned, and the first cell sits
// out from round 7. Each cell's way must outlive the call, which writes to it.
void compareInterleaved(std::vector<RefillCell> &cells, int warmup, quint64 seed,
                        RunProgress &progress, std::vector<std::vector<int>> *order,
                        const PrecisionGoal &goal, PrecisionReached *reached)
{
    int most = 0;
    for (const RefillCell &cell : cells)
        most = std::max(most, cell.repeats);
    const int planned = warmup + most;
    const int rounds = planned + (goal.halfWidth > 0 ? mostAddedRounds : 0);
    // The order of each possible round is drawn before anything is timed, so the times cannot sway
    // it, and the added rounds find theirs ready.
    const auto orders = pairedRounds(pairingBlocks(cells), rounds, seed);
    // maxSeconds counts from here, warm-up and planned rounds included, but it is looked at before
    // added rounds alone: the planned ones run however long they take.
    const Instant start = Instant::now();
    if (reached)
        *reached = {goal.halfWidth, 0, 0, false};
    for (int round = 0; round < rounds; ++round) {
        std::vector<int> chosen;
        if (round >= planned) {
            double widest = 0;
            chosen = impreciseCells(cells, goal.halfWidth, &widest);
            if (reached)
                reached->widest = widest;
            // Precision is tested before time, so that a run which has reached its goal is not
            // reported as out of time.
            if (chosen.empty())
                break;
            if (start.elapsed().wallMs / 1000 >= goal.maxSeconds) {
                if (reached)
                    reached->outOfTime = true;
                break;
            }
            // The size of an added round is known just before it runs, so progress learns of it
            // here rather than from plannedRefills.
            progress.plan(int(chosen.size()));
            if (reached)
                ++reached->roundsAdded;
        }
        std::vector<int> ran;
        for (int index : orders[size_t(round)]) {
            RefillCell &cell = cells[size_t(index)];
            const bool added = round >= planned;
            // A cell's repeats no longer bound it in an added round, where being chosen decides.
            // The slow flag is read again at each turn, as the refill before may have set it.
            if (cell.way->stoppedAsSlow
                || (added ? std::find(chosen.begin(), chosen.end(), index) == chosen.end()
                          : round >= warmup && round - warmup >= cell.repeats))
                continue;
            refillCell(cell, round, warmup, progress);
            ran.push_back(index);
        }
        // A round is recorded even when no cell ran in it, so that positions in order match round
        // numbers.
        if (order)
            order->push_back(ran);
    }
    // The last refills came after widest was last computed, or it was not computed at all when no
    // round was added. The list of cells returned is of no use here.
    if (reached && goal.halfWidth > 0)
        impreciseCells(cells, goal.halfWidth, &reached->widest);
}

namespace {

// A refill stopped at the limit would have taken longer whole: a ratio with it above is at least
// what it says, with it below at most, and with both it says nothing.
std::optional<RatioEstimate::Bound> ratioBoundOf(const WayResult &top, const WayResult &bottom)
{
    const bool topStopped = top.stoppedAtLine() >= 0;
    const bool bottomStopped = bottom.stoppedAtLine() >= 0;
    if (topStopped && bottomStopped)
        return std::nullopt;
    // Stopped at 10 s, over a whole refill of 2 s, the ratio says 5, and the rest of the text
    // could but raise it.
    if (topStopped)
        return RatioEstimate::Bound::AtLeast;
    return bottomStopped ? RatioEstimate::Bound::AtMost : RatioEstimate::Bound::Exact;
}

} // namespace

// Call it once the refills are all in: it appends to the report's ratios without clearing them, so
// a second call would list each one twice.
void addRatios(RunReport &report)
{
    // Its times are of another text than the one it was given: they compare with nothing.
    if (!report.textDifference.isEmpty() && !report.settings.keepMismatched)
        return;
    for (const auto &[numerator, denominator] : reportedRatios()) {
        const WayResult *top = report.resultOf(numerator);
        const WayResult *bottom = report.resultOf(denominator);
        if (!top || !bottom)
            continue;
        const std::optional<RatioEstimate::Bound> ratioBound = ratioBoundOf(*top, *bottom);
        if (!ratioBound)
            continue;
        std::vector<Measure> measures{Measure::Wall, Measure::Cpu};
        // Both ways need a count in each refill, as a negative one would enter the ratio like a
        // real value.
        if (top->counted() && bottom->counted())
            measures.push_back(Measure::Instructions);
        for (Figure figure : {Figure::Shown, Figure::LaidOut})
            for (Measure measure : measures) {
                std::vector<double> a;
                std::vector<double> b;
                pairedValues(*top, *bottom, figure, measure, &a, &b);
                RatioEstimate estimate = pairedRatio(a, b);
                // pairedRatio sees bare numbers and cannot know that a refill was cut short, so
                // the bound is set afterwards.
                estimate.bound = *ratioBound;
                report.ratios.push_back({numerator, denominator, figure, measure, estimate});
            }
    }
}

// Appends to both vectors in step, so that one index is one round. Rounds 0, 1, 2 against rounds 0
// and 2 give two pairs, and round 1 is dropped. A way stopped in the warm-up holds round 0 and so
// still pairs with the other's first timed refill.
void pairedValues(const WayResult &numerator, const WayResult &denominator, Figure figure,
                  Measure measure, std::vector<double> *top, std::vector<double> *bottom)
{
    for (const RoundTime &a : numerator.refills)
        for (const RoundTime &b : denominator.refills)
            if (a.round == b.round) {
                top->push_back(pick(a.time, figure, measure));
                bottom->push_back(pick(b.time, figure, measure));
            }
}

// The one place where a figure and a measure choose a field. A negative instruction count passes
// through unchanged; counted tells whether there is one.
double pick(const RefillTime &time, Figure figure, Measure measure)
{
    if (measure == Measure::Instructions)
        return double(figure == Figure::Shown ? time.shownInstructions : time.laidOutInstructions);
    const Elapsed &elapsed = figure == Figure::Shown ? time.shown : time.laidOut;
    return measure == Measure::Wall ? elapsed.wallMs : elapsed.cpuMs;
}

// A stopped refill is stored just when it is the first, and none follows it, so looking at a lone
// refill is enough. -1 means the way's times are of whole refills.
qsizetype WayResult::stoppedAtLine() const
{
    if (refills.size() != 1 || !refills.front().time.stopped())
        return -1;
    return refills.front().time.stoppedAtLine;
}

// The flag makes compareInterleaved skip the way from now on. A partial time would distort the
// median of whole refills, so it is dropped and noted when there are some; a whole refill, though
// slow, is kept.
void WayResult::addLastRefill(const RoundTime &refill)
{
    stoppedAsSlow = true;
    if (refill.time.stopped() && !refills.empty())
        stoppedRefillLeftOut = true;
    else
        refills.push_back(refill);
}

bool WayResult::counted() const
{
    // all_of is true of an empty list, so a way without refills has to be ruled out first.
    return !refills.empty()
            && std::all_of(refills.begin(), refills.end(), [](const RoundTime &refill) {
                   return refill.time.shownInstructions >= 0 && refill.time.laidOutInstructions >= 0;
               });
}

// In the order the refills ran, without their rounds: two ways' values must not be matched by
// index, which is what pairedValues is for.
std::vector<double> WayResult::values(Figure figure, Measure measure) const
{
    std::vector<double> values;
    values.reserve(refills.size());
    for (const RoundTime &refill : refills)
        values.push_back(pick(refill.time, figure, measure));
    return values;
}

TimingSummary WayResult::summary(Figure figure, Measure measure) const
{
    return summarize(values(figure, measure));
}

// Of the runs made like the button's, kept apart from the compared refills; there are none for a
// way that is not the program's, or while counting.
TimingSummary WayResult::buttonSummary() const
{
    std::vector<double> values;
    for (const Elapsed &elapsed : button)
        values.push_back(elapsed.wallMs);
    return summarize(values);
}

// Points into ways, so it holds until that vector changes; null for a way that was left out or not
// asked for.
const WayResult *RunReport::resultOf(Way way) const
{
    for (const WayResult &result : ways)
        if (result.way == way)
            return &result;
    return nullptr;
}

// The direction counts: Standard over HomeMade can be found, the inverse is not among the reported
// ratios. A ratio that addRatios left out gives a default estimate.
RatioEstimate RunReport::ratio(Way numerator, Way denominator, Figure figure,
                               Measure measure) const
{
    for (const RatioResult &result : ratios)
        if (result.numerator == numerator && result.denominator == denominator
            && result.figure == figure && result.measure == measure)
            return result.estimate;
    return {};
}

double RunReport::linesPerSecond(Way way) const
{
    const WayResult *result = resultOf(way);
    const double median = result ? result->summary(Figure::Shown, Measure::Wall).median : 0;
    const qsizetype stopped = result ? result->stoppedAtLine() : -1;
    return median > 0 ? double(stopped >= 0 ? stopped : lines) / (median / 1000) : 0;
}

double RunReport::megabytesPerSecond(Way way) const
{
    const WayResult *result = resultOf(way);
    // Of a refill stopped partway, the bytes it took are not known here: none is given.
    if (!result || result->stoppedAtLine() >= 0)
        return 0;
    const double median = result->summary(Figure::Shown, Measure::Wall).median;
    // A megabyte is a million bytes here: 5000000 bytes in 250 ms give 20. A median of zero gives
    // 0 rather than a division by it.
    return median > 0 ? double(textBytes) / 1e6 / (median / 1000) : 0;
}

// Numerator first. Both addRatios and impreciseCells read this list, so a pair added here is
// reported and also drives the added rounds.
const std::vector<std::pair<Way, Way>> &reportedRatios()
{
    static const std::vector<std::pair<Way, Way>> pairs = {
            {Way::Standard, Way::HomeMade},
            {Way::HomeMade, Way::DirectLoad},
            {Way::Standard, Way::DirectSevenSteps},
            {Way::DirectSevenSteps, Way::DirectAppend},
    };
    return pairs;
}

// Each pair of reportedRatios stands side by side here, which pairingBlocks relies on to run its
// two ways close together; a new ratio has to keep that true.
const std::vector<Way> &pairingChain()
{
    static const std::vector<Way> chain
            = {Way::DirectAppend, Way::DirectSevenSteps, Way::Standard,
               Way::HomeMade, Way::DirectLoad};
    return chain;
}

// A program way with 20 repeats in both phases and 2 warm-up rounds counts 20 + 2 + 20 = 42,
// another way 22. The button runs drop out while counting, as in runBenchmark, and added rounds
// are not foreseen.
int plannedRefills(const BenchSettings &settings)
{
    int refills = 0;
    for (Way way : settings.ways)
        refills += (isProgramWay(way) && !settings.counting ? settings.repeats : 0)
                + settings.warmup
                + settings.repeatsOf(way);
    return refills;
}

// Keeps the order asked. A way that inserts at the selection is set aside, with the widget's
// reason, when the widget lacks what it needs.
std::vector<Way> runnableWays(BenchView &view, const std::vector<Way> &asked,
                              std::vector<std::pair<Way, QString>> *leftOut)
{
    const QString selectionMissing = view.view()->control().selectionMissing();
    std::vector<Way> runnable;
    for (Way way : asked) {
        if (!selectionMissing.isEmpty() && insertsAtSelection(way))
            leftOut->emplace_back(way, selectionMissing);
        else
            runnable.push_back(way);
    }
    return runnable;
}

RunReport newReport(BenchView &view, const BenchSettings &settings)
{
    RunReport report;
    report.widget = view.backend().key;
    report.appendName = view.view()->control().directWays().appendName();
    report.lines = view.lineCount();
    report.textBytes = view.textBytes();
    report.textDigest = view.textDigest();
    report.textDifference = view.readBackDifference();
    report.settings = settings;
    // A way left out gets no WayResult, so resultOf returns null for it and its ratios are
    // skipped.
    for (Way way : runnableWays(view, settings.ways, &report.waysLeftOut))
        report.ways.push_back({way, {}, {}, {}, {}});
    return report;
}

RunReport runBenchmark(BenchView &view, const BenchSettings &settings, RunProgress &progress)
{
    RunReport report = newReport(view, settings);

    report.memoryAfterLoad = residentMemory();
    // Reset after the load, so that the peak read below is that of the refills and not of loading
    // the text.
    report.peakSinceLoad = resetPeakResidentMemory();
    for (WayResult &way : report.ways) {
        if (!isProgramWay(way.way) || settings.counting)
            continue;
        const QString phase = QStringLiteral("comme le bouton, %1").arg(wayName(way.way));
        way.resultLine = view.timedRun(way.way, settings.repeats, &way.button,
                                       [&] { progress.advance(phase); });
    }
    // The peak of the program's own ways, before any comparison adds its own.
    report.peakMemory = peakResidentMemory();

    std::vector<RefillCell> cells;
    // The cells point into report.ways, which must not grow until the comparison ends. They are
    // made one per way in the same order, so the indexes in order serve for report.ways too.
    for (WayResult &way : report.ways)
        cells.push_back({&view, &way, settings.repeatsOf(way.way), QString()});
    std::vector<std::vector<int>> order;
    compareInterleaved(cells, settings.warmup, settings.seed, progress, &order,
                       {settings.precision, settings.maxSeconds}, &report.precision);
    for (const std::vector<int> &round : order) {
        report.order.emplace_back();
        for (int index : round)
            report.order.back().push_back(report.ways[size_t(index)].way);
    }
    addRatios(report);

    // What follows rests on wall times, which counting instructions distorts.
    if (settings.counting)
        return report;
    report.serialisationBytesPerSecond = serialisationRate(view.snapshot());
    if (const WayResult *homeMade = report.resultOf(Way::HomeMade)) {
        const double median = homeMade->summary(Figure::Shown, Measure::Wall).median;
        if (median > 0)
            report.harnessPercent = 100 * BenchView::harnessCostPerRefill() / median;
    }
    return report;
}

// The median of 21 saves, an odd number so that it is a time really measured. Each save starts
// with an empty stream, whose growth is part of the time. The lines do not change, so the last
// size stands for them all.
double serialisationRate(const TStringList &lines)
{
    constexpr int rounds = 21;
    std::vector<double> seconds;
    qint64 bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        const Instant start = Instant::now();
        TMemoryStream stream;
        lines.SaveToStream(stream);
        seconds.push_back(start.elapsed().wallMs / 1000);
        bytes = stream.Size();
    }
    const double middle = median(seconds);
    return middle > 0 ? double(bytes) / middle : 0;
}
