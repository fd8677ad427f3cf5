#pragma once

#include "matrix.h"
#include "reporter.h"
#include "scenario.h"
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
// A scenario under the same schema: no widget of the refill comparison, and the scenario under
// "scenario". context holds the text's object already.
QByteArray scenarioJsonReport(const ScenarioReport &report, const QJsonObject &context);

// A comparison of two saved runs: each figure of each way both ran, with its change, interval
// and verdict. docs/lenteur-bench-comparison-1.schema.json describes it.
QByteArray comparisonJsonReport(const Comparison &comparison);
inline constexpr char comparisonJsonSchema[] = "lenteur-bench-comparison/1";

class JsonReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override;
    QString write(const ScenarioOutput &output) const override;
    QString write(const PersonOutput &output) const override;
    QString write(const Comparison &comparison) const override;
    QString write(const Answer &answer) const override;
};

// The name of a figure and a clock in files.
QString figureKey(Figure figure);
QString measureKey(Measure measure);
