#pragma once

#include "matrix.h"
#include "personscenario.h"
#include "scenario.h"
#include "sweep.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

struct Answer;
struct Comparison;

// The forms a report takes: for people, tidy rows, the whole run under the schema, tables to
// paste into a review.
enum class ReportFormat { Text, Csv, Json, Markdown };

// Where a sweep's files go; empty paths where none is written.
struct SweepFiles
{
    QString csv;
    QString chart;
};

// What a run leaves for its report: every widget's figures, the machine and the command, the
// sweeps, and where its files go.
struct RunOutput
{
    MatrixReport matrix;
    QJsonObject context;
    // A matrix, even of one widget; otherwise the window's widget alone, measured as the window
    // measures it.
    bool matrixRun = false;
    std::vector<SweepReport> sweeps;
    QString chart; // the matrix chart's path; empty where none is written
    std::vector<SweepFiles> sweepFiles; // one per sweep where they are written, else none
};

// What a scenario leaves for its report; its context holds the text's object.
struct ScenarioOutput
{
    ScenarioReport report;
    QJsonObject context;
    QStringList charts; // the paths of the charts written; none without an output folder
};

// What a person's scenario leaves for its report, as a scenario's.
struct PersonOutput
{
    PersonReport report;
    QJsonObject context;
    QStringList charts;
};

// Writes the whole report of a run, a scenario or a comparison in one format; the same input
// gives the same report.
class Reporter
{
public:
    virtual ~Reporter() = default;
    virtual QString write(const RunOutput &output) const = 0;
    virtual QString write(const ScenarioOutput &output) const = 0;
    virtual QString write(const PersonOutput &output) const = 0;
    virtual QString write(const Comparison &comparison) const = 0;
    virtual QString write(const Answer &answer) const = 0;
};

// The writer of a format.
std::unique_ptr<Reporter> reporterFor(ReportFormat format);
