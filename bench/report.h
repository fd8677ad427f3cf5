#pragma once

#include "benchmark.h"

#include <QByteArray>
#include <QString>

// The default run for people: the size text, the window's result lines, the table and, where the
// baselines ran, how the targets fare.
QString textReport(const RunReport &run);
// The table alone, one row per strategy, for spreadsheets and plots.
QString csvReport(const RunReport &run);
// Everything, the sweep included when given.
QByteArray jsonReport(const RunReport &run, const SweepReport *sweep);

QString sweepTextReport(const SweepReport &sweep);
QString sweepCsv(const SweepReport &sweep);
