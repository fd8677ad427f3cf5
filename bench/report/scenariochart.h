#pragma once

#include "scenario.h"

#include <QImage>

// The chart of a scenario, in French, on a log axis of milliseconds. A stream: the distribution of
// its batches' latencies for every widget and way (the box from the first to the third quartile,
// the median across it, whiskers to the 5th and 95th percentiles, the longest as a dot), against
// the line of one frame. An opening: a group of bars for every widget, one for each of its times.
// With a parameter scanned, at its first value.
QImage scenarioChart(const ScenarioReport &report, const QSize &size = QSize(1100, 640));
// With a parameter scanned: the cost against each value, one line for every widget and way.
QImage scenarioAxisChart(const ScenarioReport &report, const QSize &size = QSize(1100, 640));
