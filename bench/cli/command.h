#pragma once

#include "options.h"

#include <QStringList>

// The benchmark's commands, one file each, each returning the program's exit status; a failure
// throws the layer's exception with its French message.

// The exit statuses beyond 0.
inline constexpr int failedStatus = 1;
inline constexpr int badArgumentsStatus = 2;
inline constexpr int missedTargetStatus = 3;
inline constexpr int regressedStatus = 4;

// Measures: the window's widget alone, as the window measures it, or every chosen widget, a
// matrix; then the sweeps, the files and the report in the chosen format. The arguments go into
// the report's context as given.
int runCommand(const BenchOptions &options, const QStringList &arguments);
// A scenario on the widgets the options name, instead of the refill comparison.
int scenarioCommand(const BenchOptions &options, const QStringList &arguments);
// What a person does in the widgets the options name: keys typed, the view scrolled, through the
// X server; the floor beside them.
int personCommand(const BenchOptions &options, const QStringList &arguments);
// The arguments of a run of one value of --param renderer, in a lenteur-bench of its own, from
// the parent's (its program first): the same run without the parameter, one round, its report in
// JSON, no chart, no progress bar, on the parent's X server.
QStringList rendererRunArguments(const QStringList &arguments);

// Compares two saved runs; regressedStatus when a way slowed beyond the threshold, or a way of
// the old run is missing from the new one unless that is allowed.
int compareCommand(const BenchOptions &options);
// For each use of a text view, what came within 10 % of the best in the saved scenario runs.
int answerCommand(const BenchOptions &options);
