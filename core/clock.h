#pragma once

#include <chrono>

// Wall time and this thread's CPU time, read together. CPU time leaves out what the machine lent
// to other processes, so a busy machine shows in the gap between the two. The benchmark and every
// probe read this one clock, so that figures from another process compare with its own.
struct Elapsed
{
    double wallMs = 0;
    double cpuMs = 0;
};

class Instant
{
public:
    static Instant now();
    Elapsed elapsed() const;

private:
    std::chrono::steady_clock::time_point m_wall;
    double m_cpuMs = 0;
};
