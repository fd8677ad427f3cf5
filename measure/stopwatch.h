#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// The process-wide stopwatch, shared by every run. It reads a monotonic clock, so a run across
// midnight or across a change of the wall clock still reads its true duration.
using StopwatchClock = std::chrono::steady_clock;
extern StopwatchClock::time_point StartStamp;

// Where the stopwatch reads the time; the monotonic clock unless a test puts its own in place.
// An empty function restores the monotonic clock.
using StopwatchNow = std::function<StopwatchClock::time_point()>;
void SetStopwatchClock(StopwatchNow now);

// Stamps the start.
void StartTiming();
// Whole milliseconds since the last StartTiming; it does not restart the stopwatch.
int64_t ElapsedMilliseconds();
// The time since the last StartTiming as text, such as "1m 12s 345 ms".
std::string ElapsedText();

// A duration as text: hours, minutes and seconds only when not zero, the milliseconds always;
// "1h 5 ms", "0 ms". Hours are not wrapped at 24; a negative duration reads as its magnitude.
std::string FormatElapsed(int64_t milliseconds);
