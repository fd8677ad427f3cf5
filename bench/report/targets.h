#pragma once

#include "benchmark.h"
#include "matrix.h"

#include <QString>

#include <vector>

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
// The layer's targets, on every widget.
std::vector<TargetCheck> checkMatrixTargets(const MatrixReport &matrix);
QString targetsText(const std::vector<TargetCheck> &checks);
// Whether --check passes: every target that applies met; true when none applies.
bool targetsMet(const std::vector<TargetCheck> &checks);
