#include "processtarget.h"

#include "exception.h"
#include "signalcleanup.h"
#include "windowdesign.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <limits>
#include <thread>

namespace {

constexpr int answerTimeoutMs = 20000;

// An answer is asked for before it comes, one at a time, and the longest is the view's whole
// text: its line may be as long as the largest text a view is given, and the process's output,
// over all it is asked, is not bounded.
ProbeLineLimits answerLimits()
{
    ProbeLineLimits limits;
    limits.lineBytes = qsizetype(256) << 20;
    limits.outputBytes = std::numeric_limits<qint64>::max();
    return limits;
}

} // namespace

ProcessTarget::ProcessTarget(const QString &name)
    : m_name(name), m_lines(&m_process, answerLimits())
{
    SignalCleanup::adopt(&m_process);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ProcessTarget::~ProcessTarget()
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

void ProcessTarget::fail(const QString &what) const
{
    throw Exception(QStringLiteral("%1 : %2").arg(m_name, what));
}

QJsonObject ProcessTarget::start(const QString &program, const QStringList &arguments,
                                 int readyTimeoutMs)
{
    if (!QFileInfo::exists(program))
        fail(QStringLiteral("introuvable à côté de lenteur-bench (%1)").arg(program));
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(answerTimeoutMs))
        fail(QStringLiteral("ne démarre pas : %1").arg(startFailure(program, m_process.error())));
    // A probe tells when its load began before it says it is ready.
    QJsonObject ready = readAnswer(readyTimeoutMs);
    while (ready.contains(QLatin1String("loading")))
        ready = readAnswer(readyTimeoutMs);
    m_window = quint32(ready.value(QLatin1String("window")).toDouble());
    if (m_window == 0 || !ready.value(QLatin1String("ready")).toBool())
        fail(QStringLiteral("n'a pas dit sa fenêtre"));
    return ready;
}

QJsonObject ProcessTarget::ask(const QByteArray &command)
{
    m_process.write(command + '\n');
    m_process.waitForBytesWritten(answerTimeoutMs);
    return readAnswer(answerTimeoutMs);
}

QJsonObject ProcessTarget::askCall(const QByteArray &command)
{
    const QJsonObject answer = ask(command);
    const QJsonValue at = answer.value(QLatin1String("at"));
    if (!at.isDouble())
        fail(QStringLiteral("n'a pas daté l'appel « %1 »").arg(QString::fromUtf8(command)));
    m_callAtMs = at.toDouble();
    m_callMs = answer.value(QLatin1String("ms")).toDouble();
    return answer;
}

bool ProcessTarget::takeCallStamp(double *atMs, double *ms)
{
    if (m_callAtMs < 0)
        return false;
    *atMs = std::exchange(m_callAtMs, -1);
    *ms = m_callMs;
    return true;
}

QJsonObject ProcessTarget::readAnswer(int timeoutMs)
{
    QByteArray line;
    if (!m_lines.waitForLine(&line, timeoutMs)) {
        if (m_lines.hasFailed())
            fail(QStringLiteral("processus arrêté : %1").arg(m_lines.failure()));
        if (m_process.state() != QProcess::NotRunning)
            fail(QStringLiteral("ne répond pas en %1 s").arg(timeoutMs / 1000));
        // What it said last, an error line, is why.
        const QJsonObject last = QJsonDocument::fromJson(m_lines.rest()).object();
        if (last.contains(QLatin1String("error")))
            fail(shortMessage(last.value(QLatin1String("error")).toString()));
        fail(QStringLiteral("le processus s'est arrêté (statut %1)").arg(m_process.exitCode()));
    }
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    if (answer.contains(QLatin1String("error")))
        fail(shortMessage(answer.value(QLatin1String("error")).toString()));
    if (answer.isEmpty())
        fail(QStringLiteral("réponse illisible : « %1 »")
                     .arg(QString::fromUtf8(line.trimmed().left(80))));
    return answer;
}

QRect ProcessTarget::viewRect() const
{
    return QRect(QPoint(0, 0), WindowDesign::largeViewGeometry().size());
}

void ProcessTarget::beginPaints(bool)
{
    ask("paints");
}

void ProcessTarget::runUntil(const std::function<bool()> &done)
{
    // The process runs its own loop; this one runs the calls the driver posts, and waits for it
    // to finish.
    while (!done()) {
        runPosted();
        m_woken = false;
        for (int i = 0; i < 50 && !m_woken; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runPosted();
}

void ProcessTarget::runPosted()
{
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard<std::mutex> lock(m_postedLock);
            if (m_posted.empty())
                return;
            call = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // A failure must not leave the driver's thread running: the call ends, unstamped, and
        // the action tells it once it is over.
        try {
            call();
        } catch (const Exception &e) {
            if (m_failure.isEmpty())
                m_failure = e.message();
        }
    }
}

void ProcessTarget::wake()
{
    m_woken = true;
}

void ProcessTarget::post(std::function<void()> call)
{
    {
        const std::lock_guard<std::mutex> lock(m_postedLock);
        m_posted.push_back(std::move(call));
    }
    wake();
}

std::vector<double> ProcessTarget::endPaints(double *harnessMs)
{
    *harnessMs = 0;
    if (!m_failure.isEmpty())
        throw Exception(std::exchange(m_failure, QString()));
    const QJsonArray paints = ask("paints").value(QLatin1String("paints")).toArray();
    std::vector<double> ends;
    if (!m_paintsTold)
        return ends;
    ends.reserve(paints.size());
    for (const QJsonValue &paint : paints)
        ends.push_back(paint.toDouble());
    return ends;
}

void ProcessTarget::scrollToTop()
{
    ask("top");
}
