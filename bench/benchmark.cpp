/*
 * Times the ways of refilling a control with a text, on one text or over a range of sizes.
 * runBenchmark first runs the program's own ways through timedRun, then compares all the chosen
 * ways in shuffled rounds; runSweep does just the rounds, with a new view per size, and fits how
 * time grows. Both hand compareInterleaved cells that point to the view and to the WayResult to
 * fill, so the vector of results must not grow while cells are in use. Summaries, ratios and rates
 * are computed from the times stored there.
 */
#include "benchmark.h"

#include "directways.h"
#include "filesize.h"
#include "memory.h"
#include "progress.h"
#include "schedule.h"
#include "tmemorystream.h"
#include "yartotext.h"

#include <algorithm>

namespace {

// Above this size, line-by-line strategies repeat fewer times in a sweep.
constexpr qint64 slowSweepSize = 1024 * 1024;
constexpr int slowSweepRepeats = 3;

bool isProgramWay(Strategy strategy)
{
    return strategy == Strategy::Standard || strategy == Strategy::HomeMade;
}

// Anything but Standard maps to HomeMade, so isProgramWay has to be checked first, as runBenchmark
// does.
RefillWay refillWay(Strategy strategy)
{
    return strategy == Strategy::Standard ? RefillWay::Standard : RefillWay::HomeMade;
}

// Gives each ratio of a run its own seed, repeatable from the run's seed: seed 2 and index 0 give
// 2000007.
quint64 ratioSeed(quint64 seed, size_t index)
{
    return seed * 1000003u + index + 1;
}

} // namespace

void compareInterleaved(std::vector<RefillCell> &cells, int warmup, quint64 seed,
                        Progress &progress, std::vector<std::vector<int>> *order)
{
    int most = 0;
    for (const RefillCell &cell : cells)
        most = std::max(most, cell.repeats);
    // Cells with fewer repeats drop out early: with one warm-up round and repeats of 5 and 3 there
    // are 6 rounds, and the second cell sits out the last two.
    const int rounds = warmup + most;
    const auto orders = shuffledRounds(int(cells.size()), rounds, seed);
    for (int round = 0; round < rounds; ++round) {
        std::vector<int> ran;
        for (int index : orders[size_t(round)]) {
            RefillCell &cell = cells[size_t(index)];
            const bool warming = round < warmup;
            if (cell.way->stoppedAsSlow || (!warming && round - warmup >= cell.repeats))
                continue;
            progress.advance(QStringLiteral("%1, %2%3")
                                     .arg(warming ? QStringLiteral("échauffement")
                                                  : QStringLiteral("comparaison"),
                                          cell.label, strategyName(cell.way->strategy)));
            cell.view->prepareRefill();
            const RefillTime time = cell.view->refill(cell.way->strategy);
            // A refill over the limit keeps this way out of later rounds; a slowMs of 0 turns the
            // limit off. The time goes into refills even during the warm-up, so a stopped way
            // still has a time to summarise. It is numbered by its place in that list, not by the
            // round.
            if (cell.slowMs > 0 && time.shown.wallMs > cell.slowMs) {
                cell.way->stoppedAsSlow = true;
                cell.way->refills.push_back({int(cell.way->refills.size()), time});
            } else {
                (warming ? cell.way->warmup : cell.way->refills)
                        .push_back({warming ? round : round - warmup, time});
            }
            ran.push_back(index);
        }
        if (order)
            order->push_back(ran);
    }
}

void addRatios(RunReport &report)
{
    // A pair with a missing way takes no index, so the seeds of later ratios depend on which ways
    // ran. Each remaining pair gives four ratios, one for each figure and measure.
    size_t index = 0;
    for (const auto &[numerator, denominator] : reportedRatios()) {
        const WayResult *top = report.way(numerator);
        const WayResult *bottom = report.way(denominator);
        if (!top || !bottom)
            continue;
        for (Figure figure : {Figure::Shown, Figure::LaidOut})
            for (Measure measure : {Measure::Wall, Measure::Cpu})
                report.ratios.push_back(
                        {numerator, denominator, figure, measure,
                         medianRatio(top->values(figure, measure), bottom->values(figure, measure),
                                     ratioSeed(report.settings.seed, index++))});
    }
}

double pick(const RefillTime &time, Figure figure, Measure measure)
{
    const Elapsed &elapsed = figure == Figure::Shown ? time.shown : time.laidOut;
    return measure == Measure::Wall ? elapsed.wallMs : elapsed.cpuMs;
}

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

// Reads the times of the button runs, while summary reads those of the interleaved rounds; the two
// sets are kept apart.
TimingSummary WayResult::buttonSummary() const
{
    std::vector<double> values;
    for (const Elapsed &elapsed : button)
        values.push_back(elapsed.wallMs);
    return summarize(values);
}

// The pointer leads into ways, so it holds only until that vector changes; null means the strategy
// was not in the run.
const WayResult *RunReport::way(Strategy strategy) const
{
    for (const WayResult &result : ways)
        if (result.strategy == strategy)
            return &result;
    return nullptr;
}

RatioEstimate RunReport::ratio(Strategy numerator, Strategy denominator, Figure figure,
                               Measure measure) const
{
    for (const RatioResult &result : ratios)
        if (result.numerator == numerator && result.denominator == denominator
            && result.figure == figure && result.measure == measure)
            return result.estimate;
    return {};
}

// The median is in milliseconds, hence the division by 1000: 10000 lines in 50 ms make 200000 per
// second. A way that was not run, or a median of 0, gives 0.
double RunReport::linesPerSecond(Strategy strategy) const
{
    const WayResult *result = way(strategy);
    const double median = result ? result->summary(Figure::Shown, Measure::Wall).median : 0;
    return median > 0 ? lines / (median / 1000) : 0;
}

double RunReport::megabytesPerSecond(Strategy strategy) const
{
    const WayResult *result = way(strategy);
    const double median = result ? result->summary(Figure::Shown, Measure::Wall).median : 0;
    return median > 0 ? double(textBytes) / 1e6 / (median / 1000) : 0;
}

// The order of the pairs is that of report.ratios and, through the index in addRatios, it also
// decides each ratio's seed.
const std::vector<std::pair<Strategy, Strategy>> &reportedRatios()
{
    static const std::vector<std::pair<Strategy, Strategy>> pairs = {
            {Strategy::Standard, Strategy::HomeMade},
            {Strategy::HomeMade, Strategy::DirectLoad},
            {Strategy::Standard, Strategy::DirectSevenSteps},
            {Strategy::DirectSevenSteps, Strategy::DirectAppend},
    };
    return pairs;
}

// The program's ways count twice, once for their button runs and once in the comparison. With four
// ways, two of them the program's, 2 warm-up rounds and 10 repeats, that is 2 * 10 + 4 * 12 = 68.
int plannedRefills(const BenchSettings &settings)
{
    const auto program = std::count_if(settings.ways.begin(), settings.ways.end(), isProgramWay);
    return int(program) * settings.repeats
            + int(settings.ways.size()) * (settings.warmup + settings.repeats);
}

RunReport newReport(BenchView &view, const BenchSettings &settings)
{
    RunReport report;
    report.widget = view.backend().key;
    report.appendName = view.view()->control().directWays().appendName();
    report.lines = view.lineCount();
    report.textBytes = view.textBytes();
    report.textDigest = view.textDigest();
    report.settings = settings;
    for (Strategy strategy : settings.ways)
        report.ways.push_back({strategy, {}, {}, {}, {}});
    return report;
}

RunReport runBenchmark(BenchView &view, const BenchSettings &settings, Progress &progress)
{
    RunReport report = newReport(view, settings);

    report.memoryAfterLoad = residentMemory();
    // Reset after the load, so that the peak read further down is meant to leave loading out;
    // peakSinceLoad keeps what the reset returned.
    report.peakSinceLoad = resetPeakResidentMemory();
    for (WayResult &way : report.ways) {
        if (!isProgramWay(way.strategy))
            continue;
        const QString phase = QStringLiteral("comme le bouton, %1").arg(strategyName(way.strategy));
        way.resultLine = view.timedRun(refillWay(way.strategy), settings.repeats, &way.button,
                                       [&] { progress.advance(phase); });
    }
    // The peak of the program's own ways, before any comparison adds its own.
    report.peakMemory = peakResidentMemory();

    // Cells follow the order of report.ways, so one index serves both; turning order into
    // strategies below relies on it.
    std::vector<RefillCell> cells;
    for (WayResult &way : report.ways)
        cells.push_back({&view, &way, settings.repeats, QString()});
    std::vector<std::vector<int>> order;
    compareInterleaved(cells, settings.warmup, settings.seed, progress, &order);
    for (const std::vector<int> &round : order) {
        report.order.emplace_back();
        for (int index : round)
            report.order.back().push_back(report.ways[size_t(index)].strategy);
    }
    addRatios(report);

    report.serialisationBytesPerSecond = serialisationRate(view.snapshot());
    if (const WayResult *homeMade = report.way(Strategy::HomeMade)) {
        const double median = homeMade->summary(Figure::Shown, Measure::Wall).median;
        if (median > 0)
            report.harnessPercent = 100 * BenchView::harnessCostPerRefill() / median;
    }
    return report;
}

// The clock starts before the stream is made and is read before it is destroyed, so creation and
// growth are timed but not the release. Taking the median keeps one slow round from moving the
// rate.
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

// The last size may fall short of last: 1000 to 5000 gives 1000, 2000 and 4000. A first of 0 or
// less gives an empty list; without that test, doubling would never get past last.
std::vector<qint64> doublingSizes(qint64 first, qint64 last)
{
    std::vector<qint64> sizes;
    for (qint64 size = first; size > 0 && size <= last; size *= 2)
        sizes.push_back(size);
    return sizes;
}

namespace {

// Only sizes strictly above the limit are cut: with 10 repeats, a line-by-line strategy keeps 10
// at 1 MiB and gets 3 at 2 MiB. A setting below 3 stays as it is.
int sweepRepeats(Strategy strategy, qint64 size, int repeats)
{
    return isLineByLine(strategy) && size > slowSweepSize ? std::min(repeats, slowSweepRepeats)
                                                          : repeats;
}

} // namespace

// This is the most a sweep can run; it makes fewer refills once a strategy is stopped as slow.
int plannedSweepRefills(const std::vector<qint64> &sizes, const BenchSettings &settings)
{
    int refills = 0;
    for (qint64 size : sizes)
        for (Strategy strategy : settings.ways)
            refills += settings.warmup + sweepRepeats(strategy, size, settings.repeats);
    return refills;
}

SweepReport runSweep(const std::vector<qint64> &sizes, const BenchSettings &settings,
                     Progress &progress, const ControlBackend &backend)
{
    const QString label = backend.key == windowControlBackend().key
            ? QString()
            : backend.name + QStringLiteral(", ");
    SweepReport sweep;
    sweep.widget = backend.key;
    sweep.sizes = sizes;
    sweep.strategies = settings.ways;
    sweep.repeats = settings.repeats;
    sweep.slowRepeats = std::min(settings.repeats, slowSweepRepeats);
    sweep.slowFrom = slowSweepSize;
    for (size_t s = 0; s < sizes.size(); ++s) {
        const qint64 size = sizes[s];
        BenchView view(backend);
        view.loadBytes(generateYartoText(size));
        std::vector<WayResult> ways;
        // A strategy stopped at an earlier size is left out, which suits sizes given in rising
        // order. The list is complete before the cells take pointers into it.
        for (Strategy strategy : settings.ways)
            if (!sweep.stoppedAt.count(strategy))
                ways.push_back({strategy, {}, {}, {}, {}});
        std::vector<RefillCell> cells;
        for (WayResult &way : ways)
            cells.push_back({&view, &way, sweepRepeats(way.strategy, size, settings.repeats), label,
                             slowRefillMs});
        compareInterleaved(cells, settings.warmup, settings.seed + s, progress, nullptr);
        for (const WayResult &way : ways) {
            sweep.points.push_back({size, view.lineCount(), way.strategy,
                                    way.summary(Figure::Shown, Measure::Wall),
                                    way.summary(Figure::LaidOut, Measure::Wall)});
            if (way.stoppedAsSlow)
                sweep.stoppedAt[way.strategy] = size;
        }
    }
    // Each strategy is fitted on the sizes it ran, so one stopped early has fewer points, the last
    // of them including the refill that stopped it.
    for (Strategy strategy : settings.ways) {
        std::vector<SizeTiming> shown;
        std::vector<SizeTiming> laidOut;
        for (const SweepPoint &point : sweep.points) {
            if (point.strategy != strategy)
                continue;
            shown.push_back({double(point.bytes), point.shown.median});
            laidOut.push_back({double(point.bytes), point.laidOut.median});
        }
        sweep.exponents[strategy] = fitExponent(shown);
        sweep.laidOutExponents[strategy] = fitExponent(laidOut);
    }
    return sweep;
}
