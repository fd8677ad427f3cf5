#pragma once

#include "benchmark.h"
#include "matrix.h"
#include "reporter.h"
#include "scenario.h"
#include "sweep.h"

#include <QString>

// Tidy, one header whatever the run: one row per refill (widget, way, round, phase, figure, wall
// and CPU ms), then the summary and ratio rows.
QString csvReport(const MatrixReport &run);
// A sweep: one row per widget, size and way.
QString sweepCsv(const SweepReport &sweep);
// A scenario: one row per run, of every widget, way, value and round.
QString scenarioCsvReport(const ScenarioReport &report);
// A comparison: one row per figure of each way both runs have, with its change and verdict.
QString comparisonCsvReport(const Comparison &comparison);

class CsvReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override;
    QString write(const ScenarioOutput &output) const override;
    QString write(const PersonOutput &output) const override;
    QString write(const Comparison &comparison) const override;
    QString write(const Answer &answer) const override;
};
