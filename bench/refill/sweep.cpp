/*
 * Times each way of refilling a widget on generated texts of several sizes, then fits how the time
 * grows with the size. runSweep builds a new view for each size, compares the ways still in play
 * with compareInterleaved, and turns their results into points; a way stopped as slow is left out
 * of the later sizes. The exponents come last, from the medians of those points.
 * plannedSweepRefills uses the same repeat rule, sweepRepeats, so that the count announced and the
 * run agree on it.
 */
#include "sweep.h"

#include "benchview.h"
#include "yartotext.h"

#include <algorithm>

namespace {

// Past this size a line-by-line refill takes seconds: fewer repeats keep a sweep in minutes.
constexpr qint64 slowSweepSize = 1024 * 1024;
constexpr int slowSweepRepeats = 3;

} // namespace

const std::vector<LocalExponent> &localExponentsOf(
        const std::map<Way, std::vector<LocalExponent>> &exponents, Way way)
{
    // Static because a reference to it is returned; the other result refers into the caller's map,
    // which must outlive its use.
    static const std::vector<LocalExponent> none;
    const auto found = exponents.find(way);
    return found == exponents.end() ? none : found->second;
}

std::vector<qint64> doublingSizes(qint64 first, qint64 last)
{
    std::vector<qint64> sizes;
    // 1000 to 5000 gives 1000, 2000, 4000: last is included only when doubling lands on it. A
    // first of 0 would never grow, so it gives no size at all.
    for (qint64 size = first; size > 0 && size <= last; size *= 2)
        sizes.push_back(size);
    return sizes;
}

namespace {

int sweepRepeats(Way way, qint64 size, const BenchSettings &settings)
{
    const int repeats = settings.repeatsOf(way);
    // min only lowers the count, so a way set to 2 repeats keeps 2. A text of exactly 1 MiB still
    // gets the full count.
    return isLineByLine(way) && size > slowSweepSize ? std::min(repeats, slowSweepRepeats)
                                                          : repeats;
}

} // namespace

// An upper bound, since it counts ways the widget cannot run or that stop as slow. With a warm-up
// of 1 and 5 repeats, a line-by-line way at 512 KiB, 1 MiB and 2 MiB counts 6 + 6 + 4 = 16.
int plannedSweepRefills(const std::vector<qint64> &sizes, const BenchSettings &settings)
{
    int refills = 0;
    for (qint64 size : sizes)
        for (Way way : settings.ways)
            refills += settings.warmup + sweepRepeats(way, size, settings);
    return refills;
}

SweepReport runSweep(const std::vector<qint64> &sizes, const BenchSettings &settings,
                     RunProgress &progress, const ControlBackend &backend)
{
    const QString label = backend.key == windowControlBackend().key
            ? QString()
            : backend.name + QStringLiteral(", ");
    SweepReport sweep;
    sweep.widget = backend.key;
    sweep.sizes = sizes;
    sweep.repeats = settings.repeats;
    sweep.slowRepeats = std::min(settings.repeats, slowSweepRepeats);
    sweep.slowFrom = slowSweepSize;
    sweep.slowMs = settings.slowRefillMs();
    for (size_t s = 0; s < sizes.size(); ++s) {
        const qint64 size = sizes[s];
        BenchView view(backend);
        // Settled once, on the first view, and kept for every size.
        if (s == 0)
            sweep.ways = runnableWays(view, settings.ways, &sweep.waysLeftOut);
        view.loadBytes(generateYartoText(size));
        std::vector<WayResult> ways;
        for (Way way : sweep.ways)
            if (!sweep.stoppedAt.count(way))
                ways.push_back({way, {}, {}, {}, {}});
        // The cells point into ways, which must be complete by now: another push_back could move
        // its elements.
        std::vector<RefillCell> cells;
        for (WayResult &way : ways)
            cells.push_back(
                    {&view, &way, sweepRepeats(way.way, size, settings), label, settings.slowRefillMs()});
        compareInterleaved(cells, settings.warmup, settings.seed + s, progress, nullptr);
        for (const WayResult &way : ways) {
            sweep.points.push_back({size, view.lineCount(), way.way,
                                    way.summary(Figure::Shown, Measure::Wall),
                                    way.summary(Figure::LaidOut, Measure::Wall)});
            // The point above is kept for this size; only larger ones go without this way.
            if (way.stoppedAsSlow)
                sweep.stoppedAt[way.way] = size;
        }
    }
    for (Way way : sweep.ways) {
        std::vector<SizeTiming> shown;
        std::vector<SizeTiming> laidOut;
        for (const SweepPoint &point : sweep.points) {
            // A way stopped early is fitted on the sizes it reached, the one that stopped it
            // included.
            if (point.way != way)
                continue;
            shown.push_back({double(point.bytes), point.shown.median});
            laidOut.push_back({double(point.bytes), point.laidOut.median});
        }
        sweep.exponents[way] = fitExponent(shown);
        sweep.laidOutExponents[way] = fitExponent(laidOut);
        sweep.localExponents[way] = localExponents(shown);
        sweep.laidOutLocalExponents[way] = localExponents(laidOut);
    }
    return sweep;
}
