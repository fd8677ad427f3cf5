#include "benchmark.h"

#include "benchview.h"
#include "filesize.h"
#include "memory.h"
#include "progress.h"
#include "tmemorystream.h"
#include "yartotext.h"

#include <chrono>

namespace {

// Above this size, line-by-line strategies repeat fewer times in a sweep.
constexpr qint64 slowSweepSize = 1024 * 1024;
constexpr int slowSweepRepeats = 3;

StrategyResult measure(BenchView &view, Strategy strategy, int repeats, Progress &progress,
                       const QString &what)
{
    StrategyResult result{strategy, view.lineCount(), view.textBytes(), {}, {}, {}};
    auto report = [&](int done, int total) { progress.step(what, done, total); };
    if (strategy == Strategy::Standard || strategy == Strategy::HomeMade) {
        const RefillWay way
                = strategy == Strategy::Standard ? RefillWay::Standard : RefillWay::HomeMade;
        result.resultLine = view.timedRun(way, repeats, &result.refills, report);
    } else {
        for (int i = 0; i < repeats; ++i) {
            result.refills.push_back(view.refill(strategy));
            report(i + 1, repeats);
        }
    }
    result.summary = summarize(result.refills);
    return result;
}

std::vector<StrategyResult> compareInterleaved(BenchView &view, int repeats, Progress &progress)
{
    std::vector<StrategyResult> results;
    for (Strategy strategy : allStrategies())
        results.push_back({strategy, view.lineCount(), view.textBytes(), {}, {}, {}});
    const int total = repeats * int(results.size());
    int done = 0;
    for (int round = 0; round < repeats; ++round) {
        for (StrategyResult &result : results) {
            // Each timed refill starts from an empty view, so that no way pays for clearing
            // what another left: a text laid out to its end costs more to clear than one whose
            // layout is still pending.
            view.clear();
            result.refills.push_back(view.refill(result.strategy));
            progress.step(
                    QStringLiteral("Comparaison entrelacée, %1").arg(strategyName(result.strategy)),
                    ++done, total);
        }
    }
    for (StrategyResult &result : results)
        result.summary = summarize(result.refills);
    return results;
}

double medianRatio(const std::vector<StrategyResult> &results, Strategy numerator,
                   Strategy denominator)
{
    auto median = [&results](Strategy strategy) {
        for (const StrategyResult &result : results)
            if (result.strategy == strategy)
                return result.summary.median;
        return 0.0;
    };
    const double bottom = median(denominator);
    return bottom > 0 ? median(numerator) / bottom : 0;
}

} // namespace

double StrategyResult::linesPerSecond() const
{
    return summary.median > 0 ? lines / (summary.median / 1000) : 0;
}

double StrategyResult::megabytesPerSecond() const
{
    return summary.median > 0 ? bytes / 1e6 / (summary.median / 1000) : 0;
}

double RunReport::ratio(Strategy numerator, Strategy denominator) const
{
    return medianRatio(results, numerator, denominator);
}

double RunReport::comparisonRatio(Strategy numerator, Strategy denominator) const
{
    return medianRatio(comparison, numerator, denominator);
}

RunReport runBenchmark(BenchView &view, int repeats, bool strategies, Progress &progress)
{
    RunReport report;
    report.lines = view.lineCount();
    report.textBytes = view.textBytes();
    report.repeats = repeats;
    report.memoryAfterLoad = residentMemory();
    report.peakSinceLoad = resetPeakResidentMemory();
    for (Strategy strategy : programStrategies())
        report.results.push_back(
                measure(view, strategy, repeats, progress, strategyName(strategy)));
    // The peak of the program's own two ways, before any baseline adds its own.
    report.peakMemory = peakResidentMemory();
    if (strategies)
        report.comparison = compareInterleaved(view, repeats, progress);
    progress.finish();

    report.serialisationBytesPerSecond = serialisationRate(view.snapshot());
    const double homeMade = report.results.back().summary.median;
    if (homeMade > 0)
        report.harnessPercent = 100 * BenchView::harnessCostPerRefill() / homeMade;
    return report;
}

double serialisationRate(const TStringList &lines)
{
    using Clock = std::chrono::steady_clock;
    constexpr int rounds = 21;
    std::vector<double> seconds;
    qint64 bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        TMemoryStream stream;
        lines.SaveToStream(stream);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        bytes = stream.Size();
    }
    const double median = summarize(seconds).median;
    return median > 0 ? bytes / median : 0;
}

std::vector<qint64> doublingSizes(qint64 first, qint64 last)
{
    std::vector<qint64> sizes;
    for (qint64 size = first; size > 0 && size <= last; size *= 2)
        sizes.push_back(size);
    return sizes;
}

SweepReport runSweep(const std::vector<qint64> &sizes, const std::vector<Strategy> &strategies,
                     int repeats, Progress &progress)
{
    SweepReport sweep;
    sweep.sizes = sizes;
    sweep.strategies = strategies;
    sweep.repeats = repeats;
    sweep.slowRepeats = std::min(repeats, slowSweepRepeats);
    sweep.slowFrom = slowSweepSize;
    for (qint64 size : sizes) {
        BenchView view;
        view.loadBytes(generateYartoText(size));
        const QString sizeText = QString::fromStdString(FormatByteSize(size));
        for (Strategy strategy : strategies) {
            const int count
                    = isLineByLine(strategy) && size > slowSweepSize ? sweep.slowRepeats : repeats;
            const StrategyResult result
                    = measure(view, strategy, count, progress,
                              QStringLiteral("%1, %2").arg(strategyName(strategy), sizeText));
            sweep.points.push_back({size, view.lineCount(), strategy, result.summary});
        }
    }
    progress.finish();
    for (Strategy strategy : strategies) {
        std::vector<SizeTiming> timings;
        for (const SweepPoint &point : sweep.points)
            if (point.strategy == strategy)
                timings.push_back({double(point.bytes), point.summary.median});
        sweep.exponents[strategy] = fitExponent(timings);
    }
    return sweep;
}
