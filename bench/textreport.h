#pragma once

#include "benchmark.h"
#include "matrix.h"
#include "sweep.h"

#include <QJsonObject>
#include <QString>

// The reports for people, in French.

// One widget: the size text and the window's result lines, what the buttons measured, the
// interleaved comparison with both figures of each way, and the ratios with their intervals.
QString textReport(const RunReport &run, const QJsonObject &context);
// The widget matrix: a table of widget × way, the ratios per widget, each widget's peak memory.
QString matrixTextReport(const MatrixReport &matrix, const QJsonObject &context);
// A sweep: each way's median refill at each size, and the exponent of its growth.
QString sweepTextReport(const SweepReport &sweep);
