/*
 * Turns raw timings into summaries, ratios with intervals, and growth exponents, keeping no state
 * between calls. Medians, quartiles and bootstrap bounds all come from quantile(), which needs its
 * input sorted, so callers sort a copy first. Paired ratios and single medians take their interval
 * from the binomial sign test, while independent samples are resampled from a seed. For sweeps,
 * localExponents() puts the ranges in ascending size, the order nonLinearFrom() relies on.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

double quantile(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    // A fractional index: q = 0.25 of four values gives 0.75, three quarters of the way from the
    // first to the second.
    const double at = q * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(at));
    // At q = 1, below is already the last index; without the cap, above would read past the end.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - double(below)) * (sorted[above] - sorted[below]);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return quantile(values, 0.5);
}

std::vector<bool> outlierFlags(const std::vector<double> &values)
{
    // Only the copy is sorted, so flag i still belongs to values[i]. For 1, 2, 3, 4, 100 the
    // quartiles are 2 and 4 and the reach 3: only 100 lies outside -1 to 7.
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const double q1 = quantile(sorted, 0.25);
    const double q3 = quantile(sorted, 0.75);
    const double reach = 1.5 * (q3 - q1);
    std::vector<bool> flags;
    flags.reserve(values.size());
    for (double value : values)
        flags.push_back(value < q1 - reach || value > q3 + reach);
    return flags;
}

TimingSummary summarize(const std::vector<double> &milliseconds)
{
    TimingSummary summary;
    if (milliseconds.empty())
        return summary;
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    summary.count = int(n);
    summary.total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    // Read from the unsorted input: the timing that came first, not the smallest.
    summary.first = milliseconds.front();
    summary.mean = summary.total / double(n);
    summary.median = quantile(sorted, 0.5);
    summary.minimum = sorted.front();
    summary.maximum = sorted.back();
    summary.lowerQuartile = quantile(sorted, 0.25);
    summary.upperQuartile = quantile(sorted, 0.75);
    double squares = 0;
    for (double value : sorted)
        squares += (value - summary.mean) * (value - summary.mean);
    // A single timing leaves n - 1 at zero, so its deviation is given as 0.
    summary.standardDeviation = n > 1 ? std::sqrt(squares / double(n - 1)) : 0;
    summary.variation = summary.mean > 0 ? summary.standardDeviation / summary.mean : 0;
    const std::vector<bool> flags = outlierFlags(milliseconds);
    summary.outliers = int(std::count(flags.begin(), flags.end(), true));
    return summary;
}

namespace {

// The median of a sample drawn from values with replacement, into a buffer of the sample's size.
double resampledMedian(std::mt19937_64 &generator, const std::vector<double> &values,
                       std::vector<double> &sample)
{
    // The standard fixes this generator's sequence, so a plain modulo draws the same indices from
    // a seed with any library. Empty values would divide by zero; medianRatio() returns before
    // that.
    for (double &value : sample)
        value = values[size_t(generator() % values.size())];
    return median(sample);
}

} // namespace

double RatioEstimate::relativeHalfWidth() const
{
    return hasInterval() ? (high - low) / 2 / ratio : 0;
}

const char *intervalMethodKey(IntervalMethod method)
{
    return method == IntervalMethod::SignTest ? "sign-test" : "bootstrap";
}

namespace {

// P(X <= k) for X ~ Binomial(n, 1/2).
double binomialTail(int n, int k)
{
    // Each term follows from the last: for n = 5 they run 1/32, 5/32, 10/32. A k below 0 sums to
    // 0.
    double term = std::pow(0.5, n); // P(X = 0)
    double sum = 0;
    for (int i = 0; i <= k; ++i) {
        sum += term;
        term *= double(n - i) / double(i + 1);
    }
    return sum;
}

// The widest depth k at which the k-th values from either end of n sorted samples bracket their
// median with at least 95 %: the largest k with P(X < k) <= 2.5 %, or 1 where none reaches it.
int signTestDepth(int n)
{
    int k = 1;
    // Depth k + 1 is accepted when P(X <= k) fits in one 2.5 % tail. For n = 10, k = 1 gives
    // 11/1024, about 1.1 %, and passes; k = 2 gives 56/1024, about 5.5 %, so the depth stays 2.
    while (k + 1 <= n / 2 && binomialTail(n, k) <= 0.025)
        ++k;
    return k;
}

} // namespace

RatioEstimate pairedRatio(const std::vector<double> &numerator,
                          const std::vector<double> &denominator)
{
    RatioEstimate estimate;
    std::vector<double> logs;
    // Values pair up by index; what the longer list has beyond the shorter is ignored.
    const size_t pairs = std::min(numerator.size(), denominator.size());
    logs.reserve(pairs);
    for (size_t i = 0; i < pairs; ++i)
        if (numerator[i] > 0 && denominator[i] > 0)
            logs.push_back(std::log(numerator[i] / denominator[i]));
    if (logs.empty())
        return estimate;
    std::sort(logs.begin(), logs.end());
    const int n = int(logs.size());
    estimate.samples = n;
    estimate.method = IntervalMethod::SignTest;
    // Ratios of 0.5 and 2 give 1 here, where averaging them directly would give 1.25.
    estimate.ratio = std::exp(quantile(logs, 0.5));
    if (n < minimumIntervalSamples)
        return estimate;
    // 5 pairs reach no depth of 95 %, and their whole range covers 93.75 %.
    const int k = signTestDepth(n);
    // The interval misses the median when fewer than k values fall on one side of it, hence k - 1,
    // doubled for both sides. Ten pairs at depth 2 give about 97.9 %.
    estimate.confidence = 1 - 2 * binomialTail(n, k - 1);
    // Depth counts from 1: with n = 10 and k = 2, the bounds are indices 1 and 8.
    estimate.low = std::exp(logs[size_t(k - 1)]);
    estimate.high = std::exp(logs[size_t(n - k)]);
    return estimate;
}

MedianConfidence exactMedianInterval(std::vector<double> values)
{
    MedianConfidence estimate;
    std::sort(values.begin(), values.end());
    const int n = int(values.size());
    estimate.samples = n;
    // Empty input gets a median of 0 from quantile(), with samples at 0 to tell it apart.
    estimate.median = quantile(values, 0.5);
    if (n < minimumIntervalSamples)
        return estimate;
    const int k = signTestDepth(n);
    estimate.confidence = 1 - 2 * binomialTail(n, k - 1);
    estimate.low = values[size_t(k - 1)];
    estimate.high = values[size_t(n - k)];
    return estimate;
}

RatioEstimate medianRatio(const std::vector<double> &numerator,
                          const std::vector<double> &denominator, quint64 seed, int resamples)
{
    RatioEstimate estimate;
    estimate.method = IntervalMethod::Bootstrap;
    if (numerator.empty() || denominator.empty())
        return estimate;
    const double bottom = median(denominator);
    // Returning before ratio is set leaves it at 0, which isValid() reports as invalid.
    if (bottom <= 0)
        return estimate;
    estimate.ratio = median(numerator) / bottom;
    estimate.samples = int(std::min(numerator.size(), denominator.size()));
    if (estimate.samples < minimumIntervalSamples)
        return estimate;

    // One generator serves both samples, numerator first in each round; changing the order of
    // draws would change the interval a seed gives.
    std::mt19937_64 generator(seed);
    std::vector<double> ratios;
    ratios.reserve(size_t(resamples));
    // Each resample is as large as the sample it is drawn from, and the two sizes may differ.
    std::vector<double> top(numerator.size());
    std::vector<double> under(denominator.size());
    for (int i = 0; i < resamples; ++i) {
        const double n = resampledMedian(generator, numerator, top);
        const double d = resampledMedian(generator, denominator, under);
        // A resample whose denominator median is not positive is dropped, so ratios can end up
        // shorter than resamples.
        if (d > 0)
            ratios.push_back(n / d);
    }
    std::sort(ratios.begin(), ratios.end());
    estimate.low = quantile(ratios, 0.025);
    estimate.high = quantile(ratios, 0.975);
    estimate.confidence = 0.95;
    return estimate;
}

double fitExponent(const std::vector<SizeTiming> &points)
{
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    int n = 0;
    for (const SizeTiming &point : points) {
        // Such a point has no logarithm; n counts only the points kept.
        if (point.bytes <= 0 || point.milliseconds <= 0)
            continue;
        const double x = std::log(point.bytes);
        const double y = std::log(point.milliseconds);
        sumX += x, sumY += y, sumXX += x * x, sumXY += x * y;
        ++n;
    }
    // Zero when all sizes are equal; the tolerance below absorbs rounding in the sums.
    const double denominator = n * sumXX - sumX * sumX;
    if (n < 2 || std::abs(denominator) < 1e-12)
        return std::numeric_limits<double>::quiet_NaN();
    return (n * sumXY - sumX * sumY) / denominator;
}

std::vector<LocalExponent> localExponents(std::vector<SizeTiming> points)
{
    std::sort(points.begin(), points.end(),
              [](const SizeTiming &a, const SizeTiming &b) { return a.bytes < b.bytes; });
    std::vector<LocalExponent> exponents;
    for (size_t i = 1; i < points.size(); ++i) {
        const SizeTiming &from = points[i - 1];
        const SizeTiming &to = points[i];
        // Equal sizes would divide by log(1) = 0, so a repeated size yields no range.
        if (from.bytes <= 0 || to.bytes <= from.bytes)
            continue;
        // Doubling the size while the time goes from 10 to 40 ms gives k = 2. A missing time keeps
        // its range, as NaN, so that nonLinearFrom() sees the gap.
        const double k = from.milliseconds > 0 && to.milliseconds > 0
                ? std::log(to.milliseconds / from.milliseconds) / std::log(to.bytes / from.bytes)
                : std::numeric_limits<double>::quiet_NaN();
        exponents.push_back({from.bytes, to.bytes, k});
    }
    return exponents;
}

double nonLinearFrom(const std::vector<LocalExponent> &exponents)
{
    double from = -1;
    for (const LocalExponent &range : exponents) {
        // A linear or unknown range discards the start found so far: exponents 1.3, 1.0, 1.5, 1.8
        // return the start of the third range, not the first.
        if (!hasExponent(range.k) || range.k <= linearExponentLimit)
            from = -1;
        else if (from < 0)
            from = range.fromBytes;
    }
    return from;
}
