#pragma once

#include "scenario.h"

#include <QString>

#include <vector>

// What every report of a scenario reads the same way, whatever its format: the runs of one
// widget, way and value gathered over the rounds, the figures taken of each run, and the line
// that says how the scenario was set.

// The median of the values a run has; -1 when none has one (each missing value is -1).
double medianOrMissing(std::vector<double> values);
// A figure, or a dash where it is missing.
QString figureOrDash(double value, int decimals = 1);

// The figures of a stream, -1 where it has none; a 95th or 99th percentile from too few batches
// to tell it is the maximum (see LatencySpread).
double latencyP50(const StreamResult &run);
double latencyP95(const StreamResult &run);
double latencyP99(const StreamResult &run);
double latencyMax(const StreamResult &run);
double handlingMedian(const StreamResult &run);
double framesOverOne(const StreamResult &run);
double stallsOver100ms(const StreamResult &run);
double cpuPercent(const StreamResult &run);
double linesShownPerSecond(const StreamResult &run);
double memoryMegabytes(const StreamResult &run);

// A percentile of a row over its rounds: the median of the rounds' values, the maximum standing
// in where a round had too few samples to tell the percentile.
struct PercentileCell
{
    double value = -1;
    bool isMaximum = false; // some round's value is its maximum
    int fewest = 0; // samples of the round with the fewest, where isMaximum
};

// What a report prints of a cell: "12.3", or, marked for the footnote, "max 31.2*"; a dash where
// no batch was shown.
QString percentileText(const PercentileCell &cell);
// Under a table that marked some cells, what the mark means, with the fewest samples of the
// rounds marked ("n = 30", or "n = 12 à 30"); empty where no cell was marked.
QString maximumFootnote(const std::vector<PercentileCell> &cells);

// The runs of one widget, way and value, over the rounds.
struct StreamRow
{
    QString widget;
    StreamWay way = StreamWay::AppendBatch;
    QString value;
    std::vector<const StreamResult *> rounds;

    double medianOf(double (*read)(const StreamResult &)) const;
    PercentileCell p95() const;
    PercentileCell p99() const;
    int shown() const;
    int unchanged() const;
    int batches() const;
};

// In the order the runs first come.
std::vector<StreamRow> streamRows(const ScenarioReport &report);

struct OpenRow
{
    QString widget;
    QString value;
    std::vector<const OpenResult *> rounds;

    double medianOf(double OpenResult::*field) const;
    double memory() const;
};

std::vector<OpenRow> openRows(const ScenarioReport &report);

// One line for people of the scenario's settings.
QString scenarioSettingsText(const ScenarioReport &report);
// Why a scenario recommends nothing, for people: nothing was measured, or every stream left
// batches it never showed.
QString noRecommendationText(const ScenarioReport &report);
