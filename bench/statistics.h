#pragma once

#include <vector>

// Summary of repeated timings, in milliseconds.
struct TimingSummary
{
    int count = 0;
    double total = 0;
    double first = 0;
    double median = 0;
    double minimum = 0;
    double maximum = 0;
    double variation = 0; // coefficient of variation: standard deviation / mean
};

TimingSummary summarize(const std::vector<double> &milliseconds);

struct SizeTiming
{
    double bytes;
    double milliseconds;
};

// The exponent k of time ∝ size^k that fits the points best, by least squares on log-log axes;
// 0 when fewer than two distinct sizes are given.
double fitExponent(const std::vector<SizeTiming> &points);
