#pragma once

#include "matrix.h"
#include "reporter.h"
#include "scenario.h"

#include <QJsonObject>
#include <QString>

// A run as Markdown tables, ready to paste into a review: the context in one line, each widget's
// ways with their medians and counts, and the ratios with their intervals and pairs.
QString markdownReport(const MatrixReport &run, const QJsonObject &context);
// A scenario: the context and the settings, the medians over the rounds of every widget, way and
// value, and the recommendation.
QString scenarioMarkdownReport(const ScenarioReport &report, const QJsonObject &context);
// A comparison: a row per figure of each way, with its change and verdict.
QString comparisonMarkdownReport(const Comparison &comparison);

class MarkdownReporter final : public Reporter
{
public:
    QString write(const RunOutput &output) const override;
    QString write(const ScenarioOutput &output) const override;
    QString write(const PersonOutput &output) const override;
    QString write(const Comparison &comparison) const override;
    QString write(const Answer &answer) const override;
};
