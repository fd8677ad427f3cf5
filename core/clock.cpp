/*
 * Pairs the steady wall clock with the calling thread's CPU time, so both readings must come from
 * one thread.
 */
#include "clock.h"

#include <time.h>

namespace {

double threadCpuMs()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

Instant Instant::now()
{
    Instant instant;
    instant.m_cpuMs = threadCpuMs();
    instant.m_wall = std::chrono::steady_clock::now();
    return instant;
}

Elapsed Instant::elapsed() const
{
    // Read in the reverse order of now(), which keeps the wall interval inside the CPU one.
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = threadCpuMs();
    return {std::chrono::duration<double, std::milli>(wall - m_wall).count(), cpu - m_cpuMs};
}
