#pragma once

#include "statistics.h"

#include <QString>

// The ways every report writes numbers and ratios, whatever its format.

inline QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// A ratio with its interval and n, or the n below which it has none.
QString ratioText(const RatioEstimate &estimate);
