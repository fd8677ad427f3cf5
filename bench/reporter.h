#pragma once

#include "benchmark.h"
#include "matrix.h"
#include "options.h"
#include "sweep.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

// What a run leaves for its report: every widget's figures, the machine and the command, the
// sweeps, and the lines that say where its files went.
struct RunOutput
{
    MatrixReport matrix;
    QJsonObject context;
    std::vector<SweepReport> sweeps;
    QString sweepTexts; // each sweep's table for people, then where its files went
    QString chart; // the matrix chart's path; empty for a run on the window's widget alone
};

// Writes the whole report of a run in one format; the same run gives the same report.
class Reporter
{
public:
    virtual ~Reporter() = default;
    virtual QString write(const RunOutput &output) const = 0;
};

// The writer of a format: text, CSV, JSON or Markdown.
std::unique_ptr<Reporter> reporterFor(BenchOptions::Format format);
