/*
 * Sorts its own copy of the samples once, then reads the extremes off its ends and the median and
 * tail percentiles by rank.
 */
#include "latencyspread.h"

#include <algorithm>
#include <cmath>

double nearestRankPercentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return -1;
    // Ranks count from 1: p = 95 of 20 values gives rank 19, index 18. At p = 0 the rank is 0, and
    // without the clamp the index would wrap around.
    const size_t rank = size_t(std::ceil(p / 100 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

LatencySpread latencySpread(std::vector<double> samples)
{
    LatencySpread spread;
    if (samples.empty())
        return spread;
    std::sort(samples.begin(), samples.end());
    spread.count = int(samples.size());
    spread.minimum = samples.front();
    spread.median = nearestRankPercentile(samples, 50);
    spread.maximum = samples.back();
    spread.hasP95 = spread.count >= minimumP95Samples;
    spread.hasP99 = spread.count >= minimumP99Samples;
    spread.p95 = spread.hasP95 ? nearestRankPercentile(samples, 95) : spread.maximum;
    spread.p99 = spread.hasP99 ? nearestRankPercentile(samples, 99) : spread.maximum;
    return spread;
}
