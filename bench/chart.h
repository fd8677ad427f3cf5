#pragma once

#include "benchmark.h"

#include <QImage>

// The sweep on log-log axes: one line per strategy, time of one refill against the text's size,
// labelled in French, with a legend giving each line's fitted exponent.
QImage sweepChart(const SweepReport &sweep, const QSize &size = QSize(1000, 640));
