/*
 * Reads a child process's output line by line under size bounds, and words in French why a process
 * did not start. next looks for a break in the bytes already held and calls take for more;
 * waitForLine repeats next and waits in between. m_head marks where the unread bytes start and
 * m_scanned how many of them are known to hold no break, and every change to m_buffer has to keep
 * both true. A passed bound goes through failWith, which kills the process and makes every later
 * next return false.
 */
#include "probeprocess.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Enough of a process's error channel for its last lines, which say why it failed.
constexpr qsizetype errorTailBytes = 4096;

// Exact in either unit: 67108864 gives "64 Mo", while 1572864, a mebibyte and a half, is written
// out in bytes.
QString sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = qint64(1) << 20;
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return QStringLiteral("%1 Mo").arg(bytes / mebibyte);
    return QStringLiteral("%1 octets").arg(bytes);
}

// The interpreter a script's #! line names, as the kernel reads it: the first word after the #!;
// empty for a file that does not start with one.
QString scriptInterpreter(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = file.readLine(256);
    if (!first.startsWith("#!"))
        return {};
    const QByteArray words = first.mid(2).simplified();
    // "#! /usr/bin/env python3" gives "/usr/bin/env": what follows the first space is an argument
    // and is not checked.
    return QFile::decodeName(
            words.left(words.indexOf(' ') < 0 ? words.size() : words.indexOf(' ')));
}

} // namespace

ProbeLineLimits ProbeLineLimits::forStream(double seconds)
{
    // A stream's beats and the harness's spans, its longest lines, come a few hundred a second
    // at most, some twenty bytes each: a mebibyte a second leaves room many times over.
    ProbeLineLimits limits;
    // Added to the default 16 MiB: 60 seconds give lines of 76 MiB and an output of 304 MiB. A
    // negative duration counts as 0, and one past an hour as an hour.
    limits.lineBytes += qsizetype(std::clamp(seconds, 0.0, 3600.0) * (1 << 20));
    limits.outputBytes = 4 * qint64(limits.lineBytes);
    return limits;
}

ProbeLines::ProbeLines(QProcess *process, Limits limits) : m_process(process), m_limits(limits) { }

bool ProbeLines::failWith(const QString &reason)
{
    m_failure = reason;
    m_process->kill();
    m_process->waitForFinished();
    return false;
}

void ProbeLines::take()
{
    if (m_process->processChannelMode() == QProcess::SeparateChannels) {
        const QByteArray errors = m_process->readAllStandardError();
        m_errorTotal += errors.size();
        m_errorTail = (m_errorTail + errors).right(errorTailBytes);
        if (m_errorTotal > m_limits.outputBytes) {
            failWith(QStringLiteral("ses erreurs passent %1").arg(sizeText(m_limits.outputBytes)));
            return;
        }
    }
    const QByteArray written = m_process->readAllStandardOutput();
    if (written.isEmpty())
        return;
    m_total += written.size();
    // Checked before the bytes are appended, so the buffer itself never grows past the output's
    // bound.
    if (m_total > m_limits.outputBytes) {
        failWith(QStringLiteral("sa sortie passe %1").arg(sizeText(m_limits.outputBytes)));
        return;
    }
    // The lines read are dropped once they are half the buffer: each byte moves at most once more.
    if (m_head > 0 && m_head >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_head);
        // m_scanned counts from m_head, not from the buffer's start, so it needs no change here.
        m_head = 0;
    }
    m_buffer += written;
}

bool ProbeLines::next(QByteArray *line)
{
    while (!hasFailed()) {
        const qsizetype end = m_buffer.indexOf('\n', m_head + m_scanned);
        if (end < 0) {
            // The next search starts after these bytes, even when the line arrives in many pieces.
            m_scanned = m_buffer.size() - m_head;
            if (m_scanned > m_limits.lineBytes)
                return failWith(QStringLiteral("une ligne de sa sortie passe %1 sans finir")
                                        .arg(sizeText(m_limits.lineBytes)));
            // Unread bytes are compared, not the buffer's size: take may drop read lines while it
            // appends, which can leave the buffer smaller although something came. No change means
            // nothing new, or a failure in take.
            const qsizetype before = m_buffer.size() - m_head;
            take();
            if (m_buffer.size() - m_head == before)
                return false;
            continue;
        }
        // A view into m_buffer, valid only until take changes it; the line handed out is a copy.
        const QByteArrayView text(m_buffer.constData() + m_head, end - m_head);
        m_head = end + 1;
        m_scanned = 0;
        // A long line that arrives together with its break never met the check above, so it is
        // measured here too.
        if (text.size() > m_limits.lineBytes)
            return failWith(QStringLiteral("une ligne de sa sortie passe %1 sans finir")
                                    .arg(sizeText(m_limits.lineBytes)));
        if (text.trimmed().isEmpty())
            continue;
        *line = text.toByteArray();
        return true;
    }
    return false;
}

bool ProbeLines::waitForLine(QByteArray *line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Tried before the process's state is looked at, so that lines written just before it
        // ended are still delivered.
        if (next(line))
            return true;
        if (hasFailed() || m_process->state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // At most a second at a time: each return to next also reads the error channel, whose
        // bound is thus checked even while standard output stays silent.
        m_process->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
}

QString startFailure(const QString &program, QProcess::ProcessError error)
{
    if (error == QProcess::Timedout)
        return QStringLiteral("son démarrage a passé le temps imparti");
    const QFileInfo file(program);
    if (error != QProcess::FailedToStart)
        return QStringLiteral("le système n'a pas pu lancer « %1 »").arg(program);
    // From here the causes go from the plainest to the least certain; the last message is what
    // remains when none of them explains the refusal.
    if (!file.exists())
        return QStringLiteral("« %1 » est introuvable").arg(program);
    if (file.isDir())
        return QStringLiteral("« %1 » est un dossier").arg(program);
    if (!file.isExecutable())
        return QStringLiteral("« %1 » n'est pas exécutable (ses droits ne le permettent pas)")
                .arg(program);
    if (const QString interpreter = scriptInterpreter(program); !interpreter.isEmpty()) {
        const QFileInfo named(interpreter);
        if (!named.exists())
            return QStringLiteral("l'interpréteur « %1 » que nomme sa ligne #! est introuvable")
                    .arg(interpreter);
        if (named.isDir() || !named.isExecutable())
            return QStringLiteral("l'interpréteur « %1 » que nomme sa ligne #! n'est pas "
                                  "exécutable")
                    .arg(interpreter);
    }
    return QStringLiteral("le système refuse de lancer « %1 » (fait pour un autre système, ou "
                          "sur un disque monté sans droit d'exécution)")
            .arg(program);
}

QString shortMessage(const QString &message)
{
    const QString text = message.simplified();
    if (text.size() <= shortMessageLength)
        return text;
    qsizetype cut = shortMessageLength;
    // A character outside the BMP is two units: never half of one.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + u'…';
}
