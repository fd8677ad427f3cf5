#include "progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The terminal's width in columns, 80 where it does not say.
int terminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

Progress::Progress(bool quiet) : m_shown(!quiet && isatty(STDERR_FILENO)) { }

Progress::~Progress()
{
    finish();
}

void Progress::plan(int refills)
{
    if (m_total == 0)
        m_start = Instant::now();
    m_total += refills;
}

QString Progress::durationText(double seconds)
{
    const long whole = std::lround(std::max(0.0, seconds));
    if (whole < 60)
        return QStringLiteral("%1 s").arg(whole);
    return QStringLiteral("%1 min %2 s").arg(whole / 60).arg(int(whole % 60), 2, 10, QChar(u'0'));
}

void Progress::advance(const QString &phase)
{
    if (!m_shown)
        return;
    ++m_done;
    const int total = std::max(m_total, m_done);
    // The refills already made tell how long the others will take; the slow ways run in every
    // round, so the estimate settles after the first one.
    QString left;
    if (m_done > 1) {
        const double perRefill = m_start.elapsed().wallMs / 1000 / (m_done - 1);
        left = QStringLiteral(", reste environ %1")
                       .arg(durationText(perRefill * (total - m_done + 1)));
    }
    draw(QStringLiteral("%1 %2/%3%4").arg(phase).arg(m_done).arg(total).arg(left), total);
}

void Progress::draw(QString text, int total)
{
    constexpr int width = 30;
    const int filled = width * (m_done - 1) / total;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(width - filled, '.');
    // One line that the terminal never wraps, or every update would start a new one: the bar,
    // its brackets and a space, then as much of the text as fits before the last column.
    const int room = std::max(0, terminalColumns() - 1 - (width + 3));
    if (text.size() > room)
        text = room > 1 ? text.left(room - 1) + u'…' : QString();
    std::fprintf(stderr, "\r\033[K[%s] %s", bar.constData(), text.toUtf8().constData());
    std::fflush(stderr);
    m_barShown = true;
}

void Progress::finish()
{
    if (m_barShown)
        std::fputc('\n', stderr);
    m_barShown = false;
}
