#pragma once

#include "benchmark.h"
#include "jsonreport.h"
#include "matrix.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// For people: the size text and the window's result lines, what the buttons measured, the
// interleaved comparison with both figures of each way, and the ratios with their intervals.
QString textReport(const RunReport &run, const QJsonObject &context);

QString sweepTextReport(const SweepReport &sweep);
QString sweepCsv(const SweepReport &sweep);

// One of the project's own targets, as --check evaluates it on a run.
struct TargetCheck
{
    QString what;
    QString value;
    bool met = false;
};
// The targets that apply to this run: a target whose ways did not run, or that means nothing on
// an empty text, is left out.
std::vector<TargetCheck> checkTargets(const RunReport &run);
QString targetsText(const std::vector<TargetCheck> &checks);

// The widget matrix: a table of widget × way, the ratios per widget, each widget's peak memory.
QString matrixTextReport(const MatrixReport &matrix, const QJsonObject &context);
// Tidy, one header whatever the run: one row per refill (widget, way, round, phase, figure, wall
// and CPU ms), then the summary and ratio rows.
QString csvReport(const MatrixReport &run);
// The layer's targets, on every widget.
std::vector<TargetCheck> checkMatrixTargets(const MatrixReport &matrix);
