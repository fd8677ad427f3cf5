#pragma once

#include "statistics.h"
#include "strategy.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class BenchView;
class Progress;
class TStringList;

struct StrategyResult
{
    Strategy strategy;
    int lines = 0;
    qint64 bytes = 0;
    std::vector<double> refills; // milliseconds, in the order they ran
    TimingSummary summary;
    std::string resultLine; // the window's result line, for the program's two ways

    double linesPerSecond() const;
    double megabytesPerSecond() const;
};

// Everything one default run measures, side by side on one widget and one text.
struct RunReport
{
    QString source;
    qint64 sourceBytes = 0;
    int lines = 0;
    qint64 textBytes = 0;
    int repeats = 0;
    std::vector<StrategyResult> results; // the program's two ways, each run as its button runs it
    // With the baselines: every strategy again, their refills interleaved round by round, so
    // that a drift of the machine weighs on all of them alike.
    std::vector<StrategyResult> comparison;
    double serialisationBytesPerSecond = 0;
    qint64 memoryAfterLoad = -1;
    qint64 peakMemory = -1; // while the program's two ways ran
    bool peakSinceLoad = false;
    double harnessPercent = 0;

    // Ratio of the medians of two strategies, in results or in comparison; 0 when either is
    // missing there.
    double ratio(Strategy numerator, Strategy denominator) const;
    double comparisonRatio(Strategy numerator, Strategy denominator) const;
};

// Runs the program's two ways as the window's buttons do, then, when asked, the interleaved
// comparison with the baselines, on a view already loaded; takes memory, serialisation and
// harness figures on the way.
RunReport runBenchmark(BenchView &view, int repeats, bool strategies, Progress &progress);

// Bytes per second of writing the lines into a fresh memory stream, as the home-made way does.
double serialisationRate(const TStringList &lines);

struct SweepPoint
{
    qint64 bytes = 0;
    int lines = 0;
    Strategy strategy;
    TimingSummary summary;
};

struct SweepReport
{
    std::vector<qint64> sizes;
    std::vector<Strategy> strategies;
    std::vector<SweepPoint> points;
    std::map<Strategy, double> exponents; // k of time ∝ size^k
    int repeats = 0;
    int slowRepeats = 0; // for line-by-line strategies above slowFrom bytes
    qint64 slowFrom = 0;
};

// Sizes from first to last, doubling.
std::vector<qint64> doublingSizes(qint64 first, qint64 last);

// Each strategy at each size, on generated test texts.
SweepReport runSweep(const std::vector<qint64> &sizes, const std::vector<Strategy> &strategies,
                     int repeats, Progress &progress);
