#pragma once

#include <chrono>

// Now on the monotonic clock every figure is read on, in ms: the same in every process of the
// machine, so that a paint's end told by another process compares with an input sent from this
// one.
inline double monotonicMs()
{
    return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}
