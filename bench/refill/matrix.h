#pragma once

#include "benchmark.h"

#include <QStringList>

#include <memory>
#include <vector>

// Every chosen way on every chosen widget, on one text, in one run.
struct MatrixReport
{
    BenchSettings settings;
    // The line-by-line ways repeat fewer times: each of their refills costs a hundred of a bulk
    // load's.
    int lineByLineRepeats = 0;
    std::vector<RunReport> widgets; // in the order of the catalogue
    // The widgets the build has but this process could not make: name, and why.
    std::vector<std::pair<QString, QString>> leftOut;
    // The widgets a probe measured, by name: each in a process of its own, after the rounds of
    // the others, so that its refills are not interleaved with theirs; the direct ways only.
    QStringList probed;
    // Of each timed round, the refills it ran: which widget, which way.
    std::vector<std::vector<std::pair<QString, Way>>> order;
    PrecisionReached precision;

    const RunReport *widget(const QString &key) const;
};

// The views, one per widget, each loaded with the same text. Each widget first warms up alone,
// its peak memory taken meanwhile; then the timed refills of every widget and way are
// interleaved round by round in one shuffled order.
MatrixReport runMatrix(const std::vector<std::unique_ptr<BenchView>> &views,
                       const BenchSettings &settings, RunProgress &progress);
int plannedMatrixRefills(int widgets, const BenchSettings &settings);

// A run on one widget, as a matrix of that one widget, for the writers that take any run.
MatrixReport singleWidgetMatrix(const RunReport &run);

// The repeats of a way in the matrix.
int matrixRepeats(Way way, const BenchSettings &settings);
