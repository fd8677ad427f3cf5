#pragma once

#include "statistics.h"

#include <QString>

// The ways every report writes numbers and ratios, whatever its format.

inline QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// An exponent of growth, or a dash where one size gave nothing to fit.
inline QString exponentText(double k)
{
    return hasExponent(k) ? number(k, 2) : QStringLiteral("—");
}

// A ratio with its interval and n, or the n below which it has none.
QString ratioText(const RatioEstimate &estimate);
