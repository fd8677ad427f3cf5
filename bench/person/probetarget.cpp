#include "probetarget.h"

#include "exception.h"
#include "windowdesign.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <thread>

namespace {

// A probe loads the whole text and lays it out before it says it is ready.
constexpr int readyTimeoutMs = 120000;
constexpr int answerTimeoutMs = 20000;

} // namespace

ProbeTarget::ProbeTarget(const ProbeInfo &probe, const QString &executable,
                         const QString &textPath)
    : m_key(probe.key), m_name(probe.name)
{
    if (!QFileInfo::exists(executable))
        fail(QStringLiteral("sonde introuvable à côté de lenteur-bench (%1)").arg(executable));
    const QSize size = WindowDesign::largeViewGeometry().size();
    // The probe draws the family the views of this process draw, as for its refills.
    const QFont font = WindowDesign::font();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable,
                    {QStringLiteral("--person"), QStringLiteral("--text"), textPath,
                     QStringLiteral("--view"),
                     QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                     QStringLiteral("--font-family"), QFontInfo(font).family(),
                     QStringLiteral("--font-pixels"), QString::number(font.pixelSize())});
    if (!m_process.waitForStarted(answerTimeoutMs))
        fail(QStringLiteral("ne démarre pas (%1)").arg(m_process.errorString()));
    const QJsonObject ready = ask(QByteArray());
    m_window = quint32(ready.value(QLatin1String("window")).toDouble());
    if (m_window == 0 || !ready.value(QLatin1String("ready")).toBool())
        fail(QStringLiteral("n'a pas dit sa fenêtre"));
    m_paintsTold = ready.value(QLatin1String("paints_told")).toBool(true);
    const QJsonArray groove = ask("groove").value(QLatin1String("groove")).toArray();
    if (groove.size() == 4)
        m_groove = QRect(groove[0].toInt(), groove[1].toInt(), groove[2].toInt(),
                         groove[3].toInt());
}

ProbeTarget::~ProbeTarget()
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

void ProbeTarget::fail(const QString &what) const
{
    throw Exception(QStringLiteral("sonde %1 : %2").arg(m_name, what));
}

QRect ProbeTarget::viewRect() const
{
    return QRect(QPoint(0, 0), WindowDesign::largeViewGeometry().size());
}

QJsonObject ProbeTarget::ask(const QByteArray &command)
{
    if (!command.isEmpty()) {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(answerTimeoutMs);
    }
    const int timeoutMs = command.isEmpty() ? readyTimeoutMs : answerTimeoutMs;
    while (!m_process.canReadLine()) {
        if (m_process.state() == QProcess::NotRunning) {
            // What it said last, an error line, is why.
            const QJsonObject last = QJsonDocument::fromJson(m_process.readAll()).object();
            if (last.contains(QLatin1String("error")))
                fail(last.value(QLatin1String("error")).toString());
            fail(QStringLiteral("s'est arrêtée (statut %1)").arg(m_process.exitCode()));
        }
        if (!m_process.waitForReadyRead(timeoutMs) && !m_process.canReadLine()
            && m_process.state() != QProcess::NotRunning)
            fail(QStringLiteral("ne répond pas en %1 s").arg(timeoutMs / 1000));
    }
    const QByteArray line = m_process.readLine();
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    if (answer.contains(QLatin1String("error")))
        fail(answer.value(QLatin1String("error")).toString());
    if (answer.isEmpty())
        fail(QStringLiteral("réponse illisible : « %1 »")
                     .arg(QString::fromUtf8(line.trimmed().left(80))));
    return answer;
}

void ProbeTarget::beginPaints(bool)
{
    ask("paints");
}

void ProbeTarget::runUntil(const std::function<bool()> &done)
{
    // The probe runs its own loop; this process only waits for the driver to finish.
    while (!done()) {
        m_woken = false;
        for (int i = 0; i < 50 && !m_woken; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ProbeTarget::wake()
{
    m_woken = true;
}

std::vector<double> ProbeTarget::endPaints(double *harnessMs)
{
    *harnessMs = 0;
    const QJsonArray paints = ask("paints").value(QLatin1String("paints")).toArray();
    std::vector<double> ends;
    if (!m_paintsTold)
        return ends;
    ends.reserve(paints.size());
    for (const QJsonValue &paint : paints)
        ends.push_back(paint.toDouble());
    return ends;
}

bool ProbeTarget::placeCaret(int position)
{
    // The characters before it: a pair of UTF-16 units is one.
    const int characters = int(QStringView(m_lastText).left(position).toUcs4().size());
    return ask("caret " + QByteArray::number(position <= m_lastText.size() ? characters : position))
            .value(QLatin1String("placed"))
            .toBool();
}

QString ProbeTarget::text()
{
    m_lastText = ask("text").value(QLatin1String("text")).toString();
    return m_lastText;
}

void ProbeTarget::scrollToTop()
{
    ask("top");
}
