#pragma once

#include "benchmark.h"
#include "matrix.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// The reports' name for a figure and a clock, in files and for people.
QString figureKey(Figure figure);
QString measureKey(Measure measure);

// For people: the size text and the window's result lines, what the buttons measured, the
// interleaved comparison with both figures of each way, and the ratios with their intervals.
QString textReport(const RunReport &run, const QJsonObject &context);
// Tidy: one row per refill (way, round, phase, figure, wall and CPU ms), then the summary and
// ratio rows, all under one header.
QString csvReport(const RunReport &run);
// Everything, under the schema "lenteur-bench/3", the sweep included when given.
QByteArray jsonReport(const RunReport &run, const QJsonObject &context, const SweepReport *sweep);
inline constexpr char jsonSchema[] = "lenteur-bench/3";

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
// The run's CSV with the widget named first in every row.
QString matrixCsv(const MatrixReport &matrix);
// Under the same schema, a "matrix" of widgets, each with its ways and ratios, every way and ratio
// naming its widget; and the sweeps given, one per widget.
QByteArray matrixJson(const MatrixReport &matrix, const QJsonObject &context,
                      const std::vector<SweepReport> &sweeps);
// The layer's targets, on every widget.
std::vector<TargetCheck> checkMatrixTargets(const MatrixReport &matrix);
