#pragma once

#include "matrix.h"
#include "sweep.h"

#include <QByteArray>
#include <QJsonObject>

#include <vector>

// The JSON of a run, one shape whatever the options: the context (machine, build, text, settings),
// then every widget measured, each with its ways, its ratios and its memory, the order of the
// rounds, the widgets left out, and the sweeps when given. docs/lenteur-bench-4.schema.json
// describes it.
QByteArray jsonReport(const MatrixReport &run, const QJsonObject &context,
                      const std::vector<SweepReport> &sweeps);
inline constexpr char jsonSchema[] = "lenteur-bench/4";

// The name of a figure and a clock in files.
QString figureKey(Figure figure);
QString measureKey(Measure measure);
