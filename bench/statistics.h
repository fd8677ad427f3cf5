#pragma once

#include <QtGlobal>

#include <vector>

// Summary of repeated timings, in milliseconds.
struct TimingSummary
{
    int count = 0;
    double total = 0;
    double first = 0;
    double mean = 0;
    double median = 0;
    double minimum = 0;
    double maximum = 0;
    double lowerQuartile = 0;
    double upperQuartile = 0;
    double standardDeviation = 0; // of the sample, with n - 1
    double variation = 0; // coefficient of variation: standard deviation / mean
    int outliers = 0; // beyond 1.5 interquartile ranges from the quartiles

    double interquartileRange() const { return upperQuartile - lowerQuartile; }
};

TimingSummary summarize(const std::vector<double> &milliseconds);

// The quantile q (0 to 1) of sorted values, interpolated linearly between order statistics.
double quantile(const std::vector<double> &sorted, double q);

// For each value, whether it lies beyond 1.5 interquartile ranges from the quartiles.
std::vector<bool> outlierFlags(const std::vector<double> &values);

double median(std::vector<double> values);

// A ratio of medians with its 95 % interval, from a percentile bootstrap over both samples.
struct RatioEstimate
{
    double ratio = 0;
    double low = 0;
    double high = 0;

    bool isValid() const { return ratio > 0; }
    // Whether the whole interval lies below 1, or above 1.
    bool surelyBelowOne() const { return isValid() && high < 1; }
    bool surelyAboveOne() const { return isValid() && low > 1; }
};

// median(numerator) / median(denominator); an invalid estimate when either sample is empty or the
// denominator's median is not positive. The same seed gives the same interval.
RatioEstimate medianRatio(const std::vector<double> &numerator,
                          const std::vector<double> &denominator, quint64 seed,
                          int resamples = 2000);

// A median with its 95 % interval, from a percentile bootstrap.
struct MedianEstimate
{
    double median = 0;
    double low = 0;
    double high = 0;
};

// An estimate of zeros when there are no values. The same seed gives the same interval.
MedianEstimate medianInterval(const std::vector<double> &values, quint64 seed,
                              int resamples = 2000);

struct SizeTiming
{
    double bytes;
    double milliseconds;
};

// The exponent k of time ∝ size^k that fits the points best, by least squares on log-log axes;
// 0 when fewer than two distinct sizes are given.
double fitExponent(const std::vector<SizeTiming> &points);
