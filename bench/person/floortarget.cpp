#include "floortarget.h"

#include "exception.h"
#include "windowdesign.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

namespace {

constexpr int answerTimeoutMs = 10000;

[[noreturn]] void fail(const QString &what)
{
    throw Exception(QStringLiteral("plancher (lenteur-floor) : %1").arg(what));
}

} // namespace

QString FloorTarget::executablePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lenteur-floor"));
}

FloorTarget::FloorTarget(const QString &textPath)
{
    const QString program = executablePath();
    if (!QFileInfo::exists(program))
        fail(QStringLiteral("introuvable à côté de lenteur-bench (%1)").arg(program));
    const QSize size = WindowDesign::largeViewGeometry().size();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, {QStringLiteral("--view"),
                              QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                              QStringLiteral("--text"), textPath});
    if (!m_process.waitForStarted(answerTimeoutMs))
        fail(QStringLiteral("ne démarre pas (%1)").arg(m_process.errorString()));
    const QJsonObject ready = QJsonDocument::fromJson(ask(QByteArray())).object();
    m_window = quint32(ready.value(QStringLiteral("window")).toDouble());
    if (m_window == 0)
        fail(QStringLiteral("n'a pas dit sa fenêtre"));
}

FloorTarget::~FloorTarget()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("end\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(answerTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString FloorTarget::key() const
{
    return floorKey();
}

QRect FloorTarget::viewRect() const
{
    return QRect(QPoint(0, 0), WindowDesign::largeViewGeometry().size());
}

// Sends a command and reads its one line of answer; with no command, the line the floor writes
// once its window shows.
QByteArray FloorTarget::ask(const QByteArray &command)
{
    if (!command.isEmpty()) {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(answerTimeoutMs);
    }
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning)
            fail(QStringLiteral("s'est arrêté (statut %1)").arg(m_process.exitCode()));
        if (!m_process.waitForReadyRead(answerTimeoutMs) && !m_process.canReadLine())
            fail(QStringLiteral("ne répond pas"));
    }
    return m_process.readLine();
}

void FloorTarget::beginPaints(bool)
{
    ask("paints");
}

void FloorTarget::runUntil(const std::function<bool()> &done)
{
    // The floor runs its own loop; this process only waits for the driver to finish.
    while (!done()) {
        m_woken = false;
        for (int i = 0; i < 50 && !m_woken; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FloorTarget::wake()
{
    m_woken = true;
}

std::vector<double> FloorTarget::endPaints(double *harnessMs)
{
    *harnessMs = 0;
    const QJsonArray paints
            = QJsonDocument::fromJson(ask("paints")).object().value(QStringLiteral("paints")).toArray();
    std::vector<double> ends;
    ends.reserve(paints.size());
    for (const QJsonValue &paint : paints)
        ends.push_back(paint.toDouble());
    return ends;
}

QString FloorTarget::text()
{
    return QJsonDocument::fromJson(ask("text")).object().value(QStringLiteral("text")).toString();
}

void FloorTarget::scrollToTop()
{
    ask("top");
}
