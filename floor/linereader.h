#pragma once

#include <string>
#include <vector>

// The lines a driver writes on a descriptor, read as they come without blocking the loop that
// polls it: each read takes what is there and keeps a line's start until its LF.
class LineReader
{
public:
    explicit LineReader(int fd) : m_fd(fd) { }

    int fd() const { return m_fd; }
    // The lines whole since the last call, without their LF (nor a CR before it). At the end of
    // the input a last line without its LF counts as whole.
    std::vector<std::string> readLines();
    bool atEnd() const { return m_atEnd; }

private:
    int m_fd;
    std::string m_pending;
    bool m_atEnd = false;
};
