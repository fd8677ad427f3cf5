/*
 * Reduces repeated timings to summary figures, and fits a growth exponent to timings taken at
 * several sizes; neither function keeps state between calls.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    // Read from the unsorted input: the run that came first, not the fastest.
    summary.first = milliseconds.front();
    // An even count averages the two middle values: 1, 2, 4, 9 gives 3.
    summary.median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    summary.minimum = sorted.front();
    summary.maximum = sorted.back();
    const double mean = summary.total / double(n);
    double squares = 0;
    for (double value : sorted)
        squares += (value - mean) * (value - mean);
    summary.variation = mean > 0 ? std::sqrt(squares / double(n)) / mean : 0;
    return summary;
}

double fitExponent(const std::vector<SizeTiming> &points)
{
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    int n = 0;
    for (const SizeTiming &point : points) {
        // Logarithms need positive values, so other points are dropped and not counted in n.
        if (point.bytes <= 0 || point.milliseconds <= 0)
            continue;
        const double x = std::log(point.bytes);
        const double y = std::log(point.milliseconds);
        sumX += x, sumY += y, sumXX += x * x, sumXY += x * y;
        ++n;
    }
    const double denominator = n * sumXX - sumX * sumX;
    // With one size repeated the denominator is zero but for rounding, and the slope undefined.
    if (n < 2 || std::abs(denominator) < 1e-12)
        return 0;
    // The slope: 1 ms at 10 bytes and 100 ms at 100 give 2.
    return (n * sumXY - sumX * sumY) / denominator;
}
