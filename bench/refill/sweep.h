#pragma once

#include "benchmark.h"
#include "controlcatalogue.h"
#include "statistics.h"
#include "way.h"

#include <QString>

#include <map>
#include <vector>

class RunProgress;

// How each way's refill grows with the text: the same interleaved comparison on generated texts
// of doubling sizes, on one widget.

struct SweepPoint
{
    qint64 bytes = 0;
    int lines = 0;
    Way way;
    TimingSummary shown; // wall time
    TimingSummary laidOut;
};

struct SweepReport
{
    QString widget; // the key of the widget's backend
    std::vector<qint64> sizes;
    std::vector<Way> ways;
    std::vector<SweepPoint> points;
    std::map<Way, double> exponents; // k of time ∝ size^k, until shown
    std::map<Way, double> laidOutExponents;
    // Between each two successive sizes, until shown and until laid out.
    std::map<Way, std::vector<LocalExponent>> localExponents;
    std::map<Way, std::vector<LocalExponent>> laidOutLocalExponents;
    int repeats = 0;
    int slowRepeats = 0; // for line-by-line ways above slowFrom bytes
    qint64 slowFrom = 0;
    // The size at which a way's refill passed slowMs: measured there once, not beyond.
    double slowMs = 0;
    std::map<Way, qint64> stoppedAt;
    // The ways asked that the widget cannot run, each with why, as a run's.
    std::vector<std::pair<Way, QString>> waysLeftOut;
};

// A way's ranges in one of the maps of local exponents; none for a way the sweep did not run.
const std::vector<LocalExponent> &localExponentsOf(
        const std::map<Way, std::vector<LocalExponent>> &exponents, Way way);

// Sizes from first to last, doubling.
std::vector<qint64> doublingSizes(qint64 first, qint64 last);

// Each way at each size, on generated test texts, interleaved as in runBenchmark, on one
// widget.
SweepReport runSweep(const std::vector<qint64> &sizes, const BenchSettings &settings,
                     RunProgress &progress, const ControlBackend &backend = windowControlBackend());
int plannedSweepRefills(const std::vector<qint64> &sizes, const BenchSettings &settings);
