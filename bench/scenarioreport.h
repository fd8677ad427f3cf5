#pragma once

#include "scenario.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The report of a scenario in every format the benchmark writes. Each table gives, for every
// widget, way and value of the parameter scanned, the median over the rounds of each figure; the
// CSV gives every run.

QString scenarioTextReport(const ScenarioReport &report, const QJsonObject &context);
QString scenarioCsvReport(const ScenarioReport &report);
QString scenarioMarkdownReport(const ScenarioReport &report, const QJsonObject &context);
// The whole run under the benchmark's schema: no widget of the refill comparison, and the
// scenario under "scenario". context holds the text's object already.
QByteArray scenarioJsonReport(const ScenarioReport &report, const QJsonObject &context);

// One line for people of the scenario's settings.
QString scenarioSettingsText(const ScenarioReport &report);
