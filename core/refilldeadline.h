#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

// When a line-by-line refill gives up, in the benchmark's own widgets and in every probe's alike:
// once armed, a refill that runs past its limit takes no more lines, so that a widget whose every
// insertion costs more than the last ends in bounded time and says how far it got. Unarmed, it
// never passes. The clock is read at every 64th line only, so that looking costs a refill
// nothing it could measure. Free of Qt, for the probes of toolkits that cannot share its process.
class RefillDeadline
{
public:
    using Clock = std::chrono::steady_clock;

    // From now, limitMs later; and forgets where the last refill stopped.
    void arm(double limitMs)
    {
        m_at = Clock::now()
                + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double, std::milli>(limitMs));
        m_armed = true;
        m_stoppedAt = -1;
    }
    void disarm() { m_armed = false; }
    bool isArmed() const { return m_armed; }

    // Whether the line of this index must not go in: the time is up. The index is then the
    // number of lines the refill took, which stoppedAt() keeps.
    bool stopsBefore(std::int64_t line)
    {
        if (!m_armed || (line & 63) != 0 || Clock::now() < m_at)
            return false;
        stopped(std::int64_t(line));
        return true;
    }

    // What is left of the limit, for a loop that looks at a deadline of its own, a control's or a
    // page's on its own clock: 0 once passed. Only while armed.
    double remainingMs() const
    {
        const std::chrono::duration<double, std::milli> left = m_at - Clock::now();
        return std::max(left.count(), 0.0);
    }
    // Where such a loop stopped, told back, so that stoppedAt() says it whoever looked.
    void stopped(std::int64_t line)
    {
        m_stoppedAt = line;
        m_armed = false;
    }

    // The lines the last refill took before it stopped; -1 when it took them all.
    std::int64_t stoppedAt() const { return m_stoppedAt; }

private:
    Clock::time_point m_at;
    bool m_armed = false;
    std::int64_t m_stoppedAt = -1;
};
