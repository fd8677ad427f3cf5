#pragma once

#include <vector>

// How long a set of events took to be seen, as a report prints it: its median, its 95th and 99th
// percentiles and its longest. A percentile is told only where there are samples enough to tell it
// from the maximum: the 99th of fewer than 100 samples, or the 95th of fewer than 20, is the
// largest of them or next to it, and printing it as a percentile would claim a tail the run never
// measured. There, the maximum stands in, flagged, so that a report marks it as what it is.
inline constexpr int minimumP95Samples = 20;
inline constexpr int minimumP99Samples = 100;

struct LatencySpread
{
    int count = 0;
    // Nearest-rank values of the samples, so that each is a latency that happened; -1 without
    // samples. p95 and p99 hold the maximum where hasP95 or hasP99 is false.
    double minimum = -1;
    double median = -1;
    double p95 = -1;
    double p99 = -1;
    double maximum = -1;
    bool hasP95 = false;
    bool hasP99 = false;

    bool isEmpty() const { return count == 0; }
};

LatencySpread latencySpread(std::vector<double> samples);

// The nearest-rank percentile p (0 to 100) of sorted values: the smallest value with at least p %
// of the values at or below it; the minimum at 0. -1 when there is none.
double nearestRankPercentile(const std::vector<double> &sorted, double p);
