/*
 * A bar is redrawn over itself on one line, so finish, called by hand or by the destructor, has to
 * end that line before other text follows it on stderr.
 */
#include "progress.h"

#include <cstdio>

#include <unistd.h>

Progress::Progress(bool quiet) : m_quiet(quiet), m_terminal(isatty(STDERR_FILENO)) { }

Progress::~Progress()
{
    finish();
}

void Progress::step(const QString &what, int done, int total)
{
    if (m_quiet)
        return;
    const QByteArray text = what.toUtf8();
    if (!m_terminal) {
        std::fprintf(stderr, "%s : %d/%d\n", text.constData(), done, total);
        return;
    }
    constexpr int width = 30;
    // 7 of 20 fills 30 * 7 / 20 = 10 cells; a total of zero fills them all rather than divide by
    // it.
    const int filled = total > 0 ? width * done / total : width;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(width - filled, '.');
    std::fprintf(stderr, "\r\033[K[%s] %s %d/%d", bar.constData(), text.constData(), done, total);
    std::fflush(stderr);
    m_barShown = true;
}

void Progress::finish()
{
    if (m_barShown)
        std::fputc('\n', stderr);
    m_barShown = false;
}
