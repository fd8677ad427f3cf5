#pragma once

#include "benchmark.h"
#include "matrix.h"
#include "sweep.h"

#include <QString>

// Tidy, one header whatever the run: one row per refill (widget, way, round, phase, figure, wall
// and CPU ms), then the summary and ratio rows.
QString csvReport(const MatrixReport &run);
// A sweep: one row per widget, size and way.
QString sweepCsv(const SweepReport &sweep);
