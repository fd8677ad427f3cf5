/*
 * Turns each read of up to 4096 bytes into whole lines, carrying an unfinished tail over in
 * m_pending to the next call.
 */
#include "linereader.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

std::vector<std::string> LineReader::readLines()
{
    char buffer[4096];
    const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
    // errno means something only after a negative result: EINTR and EAGAIN leave the input open,
    // other errors end it.
    if (size > 0)
        m_pending.append(buffer, std::size_t(size));
    else if (size == 0 || (errno != EINTR && errno != EAGAIN))
        m_atEnd = true;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = m_pending.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = m_pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    m_pending.erase(0, start);
    if (m_atEnd && !m_pending.empty())
        lines.push_back(std::exchange(m_pending, {}));
    return lines;
}
