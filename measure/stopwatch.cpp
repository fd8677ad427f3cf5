/*
 * Times a run as the difference between a shared start stamp and a later reading of a replaceable
 * clock, and words the result. Both readings must come from the same clock, so a replacement has
 * to be in place before StartTiming.
 */
#include "stopwatch.h"

namespace {

StopwatchNow &currentClock()
{
    // Built on the first call, so the clock is there even for a caller that runs while globals are
    // still being initialised.
    static StopwatchNow now = StopwatchClock::now;
    return now;
}

} // namespace

StopwatchClock::time_point StartStamp = StopwatchClock::now();

void SetStopwatchClock(StopwatchNow now)
{
    currentClock() = now ? std::move(now) : StopwatchNow(StopwatchClock::now);
}

void StartTiming()
{
    StartStamp = currentClock()();
}

int64_t ElapsedMilliseconds()
{
    using std::chrono::milliseconds;
    return std::chrono::duration_cast<milliseconds>(currentClock()() - StartStamp).count();
}

std::string ElapsedText()
{
    return FormatElapsed(ElapsedMilliseconds());
}

std::string FormatElapsed(int64_t milliseconds)
{
    // The magnitude, taken unsigned so that even the most negative count has one.
    const uint64_t total = milliseconds < 0 ? 0 - uint64_t(milliseconds) : uint64_t(milliseconds);
    // 72345 gives 0 hours, 72345 / 60000 % 60 = 1 minute, 12345 / 1000 = 12 seconds and 345 ms
    // left over.
    const uint64_t hours = total / 3600000;
    const uint64_t minutes = total / 60000 % 60;
    const uint64_t seconds = total % 60000 / 1000;
    std::string text;
    if (hours != 0)
        text += std::to_string(hours) + "h ";
    if (minutes != 0)
        text += std::to_string(minutes) + "m ";
    if (seconds != 0)
        text += std::to_string(seconds) + "s ";
    return text + std::to_string(total % 1000) + " ms";
}
