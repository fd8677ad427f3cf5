#pragma once

#include "benchmark.h"
#include "matrix.h"

#include <QImage>

// The sweep on log-log axes: one line per strategy, time of one refill against the text's size,
// labelled in French, with a legend giving each line's fitted exponent.
QImage sweepChart(const SweepReport &sweep, const QSize &size = QSize(1000, 640));

// The matrix as grouped bars on a log axis: one group per widget, one bar per way, its height the
// median time until shown, a mark at the median time until laid out; labelled in French.
QImage matrixChart(const MatrixReport &matrix, const QSize &size = QSize(1100, 640));
