#pragma once

#include <QString>

// Tells on stderr what the benchmark is doing: a live bar on a terminal, a line per step elsewhere.
class Progress
{
public:
    explicit Progress(bool quiet = false);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void step(const QString &what, int done, int total);
    void finish();

private:
    bool m_quiet;
    bool m_terminal;
    bool m_barShown = false;
};
