#pragma once

#include <QtGlobal>

#include <chrono>

// When a line-by-line refill gives up: once armed, a refill that runs past its limit takes no more
// lines, so that a widget whose every insertion costs more than the last ends in bounded time and
// says how far it got. Unarmed, it never passes. The clock is read at every 64th line only, so
// that looking costs a refill nothing it could measure.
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

    // Whether the line of this index must not go in: the time is up. The index is then the
    // number of lines the refill took, which stoppedAt() keeps.
    bool stopsBefore(qsizetype line)
    {
        if (!m_armed || (line & 63) != 0 || Clock::now() < m_at)
            return false;
        m_stoppedAt = line;
        m_armed = false;
        return true;
    }

    // The lines the last refill took before it stopped; -1 when it took them all.
    qsizetype stoppedAt() const { return m_stoppedAt; }

private:
    Clock::time_point m_at;
    bool m_armed = false;
    qsizetype m_stoppedAt = -1;
};
