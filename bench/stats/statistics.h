#pragma once

#include <QtGlobal>

#include <cmath>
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

// How a ratio's interval was found.
enum class IntervalMethod {
    SignTest, // from pairs: the order statistics of the per-pair ratios that bracket their median
    Bootstrap, // from two independent samples: a percentile bootstrap of the ratio of medians
};

// Fewer samples than this give a ratio and no interval: any interval from so few would claim a
// precision the figures do not have.
inline constexpr int minimumIntervalSamples = 5;

// A ratio with its 95 % interval, and what it rests on.
struct RatioEstimate
{
    double ratio = 0;
    double low = 0; // 0, as high, when there is no interval
    double high = 0;
    int samples = 0; // pairs, or the smaller of two independent samples
    // The interval's exact coverage: at least 0.95, except 0.9375 from 5 pairs, the most a sign
    // test of 5 can give; 0 when there is no interval.
    double confidence = 0;
    IntervalMethod method = IntervalMethod::SignTest;
    // A ratio of a refill stopped partway by its time limit, which would have taken longer whole:
    // at least what it says when that refill is the numerator, at most when the denominator.
    enum class Bound { Exact, AtLeast, AtMost };
    Bound bound = Bound::Exact;

    bool isValid() const { return ratio > 0; }
    bool hasInterval() const { return confidence > 0; }
    // Whether the whole interval lies below 1, or above 1.
    bool surelyBelowOne() const { return hasInterval() && high < 1; }
    bool surelyAboveOne() const { return hasInterval() && low > 1; }
    // Half the interval's width, relative to the ratio; 0 without an interval.
    double relativeHalfWidth() const;
};

// The ratio of two ways from the rounds in which both ran side by side: the median of the
// per-round ratios (the geometric mean of the two middle ones for an even count, as the median
// of their logarithms), with the exact sign-test interval of that median. A slow drift of the
// machine moves both refills of a round alike and cancels in their ratio; no assumption is made
// on the shape of the noise. Pairs with a value that is not positive are left out; an invalid
// estimate when none is left.
RatioEstimate pairedRatio(const std::vector<double> &numerator,
                          const std::vector<double> &denominator);

// The name of a method in files: "sign-test", "bootstrap".
const char *intervalMethodKey(IntervalMethod method);

// median(numerator) / median(denominator) of two independent samples, as two saved runs are;
// an invalid estimate when either sample is empty or the denominator's median is not positive.
// The same seed gives the same interval.
RatioEstimate medianRatio(const std::vector<double> &numerator,
                          const std::vector<double> &denominator, quint64 seed,
                          int resamples = 2000);

// A median with its exact, distribution-free 95 % interval.
struct MedianConfidence
{
    double median = 0;
    double low = 0; // 0, as high, when there is no interval
    double high = 0;
    int samples = 0;
    // As a ratio's: at least 0.95, except 0.9375 from 5 samples; 0 when there is no interval.
    double confidence = 0;

    bool hasInterval() const { return confidence > 0; }
};

// The median of independent samples, with the order statistics that bracket it by the sign test:
// an interval that holds whatever the shape of the noise, unlike a bootstrap, which is only
// approximate on the few refills a slow way makes. No interval under minimumIntervalSamples.
MedianConfidence exactMedianInterval(std::vector<double> values);

struct SizeTiming
{
    double bytes;
    double milliseconds;
};

// The exponent k of time ∝ size^k that fits the points best, by least squares on log-log axes;
// NaN, no exponent, when fewer than two distinct sizes are given: there is nothing to fit.
double fitExponent(const std::vector<SizeTiming> &points);
inline bool hasExponent(double k)
{
    return std::isfinite(k);
}

// The exponent between two successive sizes of a sweep: one fit over every size hides a growth
// that is linear up to some size and steeper beyond it.
struct LocalExponent
{
    double fromBytes;
    double toBytes;
    double k; // NaN where a time is missing at either size
};
std::vector<LocalExponent> localExponents(std::vector<SizeTiming> points);
// Above it, a range's growth is no longer taken for linear: doubling sizes measured in a few
// repeats put some hundredths of noise on one range's exponent, not a tenth.
inline constexpr double linearExponentLimit = 1.1;
// The smallest size from which every range's exponent is above linearExponentLimit: where the
// cost stops being linear, for good; -1 where it does not.
double nonLinearFrom(const std::vector<LocalExponent> &exponents);
