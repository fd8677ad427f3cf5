#pragma once

#include <cstdint>

// The X server's time, which counts milliseconds in 32 bits and so wraps after 49 days, read as
// one line that goes on past the wrap. Each time read is taken as the nearest to the last one, so
// that the events of one burst, which may come a few milliseconds out of their clock's order (a
// damage stamped before a property change read after it), keep their order across the wrap too.
class ServerTime
{
public:
    // The first time read is taken as it is: milliseconds since the server started.
    double unwrap(std::uint32_t raw)
    {
        if (!m_started) {
            m_started = true;
            m_lastRaw = raw;
            m_last = raw;
            return double(m_last);
        }
        const auto step = std::int32_t(raw - m_lastRaw);
        const std::int64_t time = m_last + step;
        if (step > 0) {
            m_lastRaw = raw;
            m_last = time;
        }
        return double(time);
    }

private:
    bool m_started = false;
    std::uint32_t m_lastRaw = 0;
    std::int64_t m_last = 0;
};
