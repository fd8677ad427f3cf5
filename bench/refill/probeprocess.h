#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// What every reader of a process of another toolkit shares, the matrix's probe, the stream's and
// the opening's, and the view a person is driven in: its output read a line at a time within
// bounds, why it did not start, and its messages kept short enough for a report's line.

// A process's standard output, one line at a time as it comes. QProcess's canReadLine scans its
// whole buffer again at every call, and holds all that was written: a process that never ends its
// line would keep this one scanning, and growing, until its time ran out. Here each byte is scanned
// once, and a line longer than its bound, or an output past its bound, kills the process at once
// and fails the reading with why. Blank lines, which no probe's protocol writes, are skipped. Where
// the process's error channel is its own, its last bytes are kept, and the rest let go; past the
// output's bound, it fails the reading too.
struct ProbeLineLimits
{
    // Longer than any line a probe writes but its stamps of a stream, which have bounds of their
    // own (forStream).
    qsizetype lineBytes = qsizetype(16) << 20;
    qint64 outputBytes = qint64(64) << 20;

    // The bounds for a stream of that many seconds: its lines of stamps grow with it.
    static ProbeLineLimits forStream(double seconds);
};

class ProbeLines
{
public:
    using Limits = ProbeLineLimits;
    explicit ProbeLines(QProcess *process, Limits limits = Limits());

    // The next whole line, its break removed, of what the process has written by now; false when
    // none is whole yet, or once a bound is passed.
    bool next(QByteArray *line);
    // The next whole line, waiting at most timeoutMs for it; false when none came before the time
    // ran out or the process ended, or once a bound is passed.
    bool waitForLine(QByteArray *line, int timeoutMs);

    // Why the reading stopped, in French, after "processus arrêté : "; empty while it goes on.
    QString failure() const { return m_failure; }
    bool hasFailed() const { return !m_failure.isEmpty(); }
    // What followed the last break, once the process has ended: a line cut short.
    QByteArray rest() const { return m_buffer.mid(m_head); }
    // The last bytes of its error channel, where that is read apart.
    QByteArray errorTail() const { return m_errorTail; }

private:
    void take();
    bool failWith(const QString &reason);

    QProcess *m_process;
    Limits m_limits;
    QByteArray m_buffer;
    qsizetype m_head = 0; // where the next line starts
    qsizetype m_scanned = 0; // from m_head, scanned for a break and none found
    qint64 m_total = 0;
    qint64 m_errorTotal = 0;
    QByteArray m_errorTail;
    QString m_failure;
};

// Why program did not start, once QProcess said it would not, in French: a file missing, not
// executable, or a script whose interpreter, on its #! line, is missing; for a sentence after
// "ne démarre pas : ".
QString startFailure(const QString &program, QProcess::ProcessError error);

// A message a process wrote, for one line of a report: its white space made single, and past a
// few hundred characters, cut with "…".
QString shortMessage(const QString &message);
inline constexpr qsizetype shortMessageLength = 300;
