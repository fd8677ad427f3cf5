#pragma once

#include "benchmark.h"
#include "matrix.h"
#include "reporter.h"
#include "scenario.h"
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
// A scenario: its settings, the medians over the rounds of every widget, way and value, the
// ratios and sustained rates of a stream, and the recommendation.
QString scenarioTextReport(const ScenarioReport &report, const QJsonObject &context);
// A comparison: a row per figure of each way, with its change, interval and verdict.
QString comparisonTextReport(const Comparison &comparison);

// For people: a run on the window's widget alone reads as the window's own figures; each file
// written is named after what it holds.
class TextReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override;
    QString write(const ScenarioOutput &output) const override;
    QString write(const PersonOutput &output) const override;
    QString write(const Comparison &comparison) const override;
    QString write(const Answer &answer) const override;
};
