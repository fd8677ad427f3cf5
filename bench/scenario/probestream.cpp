#include "probestream.h"

#include "cleanedtemporaryfile.h"
#include "exception.h"
#include "probefigures.h"
#include "probeprocess.h"
#include "signalcleanup.h"
#include "streamledger.h"
#include "windowdesign.h"

#include <QDeadlineTimer>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>

namespace {

// The probe's heartbeat: it stamps its loop's return at most this often.
constexpr double probeHeartbeatMs = 5;

QString probeName(const FoundProbe &probe)
{
    return probe.info.name;
}

[[noreturn]] void fail(const FoundProbe &probe, const QString &why)
{
    throw Exception(QStringLiteral("sonde %1 : %2").arg(probeName(probe), shortMessage(why)));
}

// What the ledger is told, in the order it happened: at one time, a batch before the loop's
// return that followed it, before a paint, before a beat.
struct Stamp
{
    enum Kind { Batch, Handled, Paint, Beat, Harness, Stop } kind;
    double atMs; // its end, for a span
    double arrivalMs = 0;
    double beganMs = 0;

    bool operator<(const Stamp &other) const
    {
        return atMs != other.atMs ? atMs < other.atMs : kind < other.kind;
    }
};

// The stamps of a list, each within the stream's run and none before the one it follows.
void addStamps(std::vector<Stamp> *stamps, const QJsonValue &list, Stamp::Kind kind, double start,
               ProbeFigures *figures, const QString &name)
{
    double previous = start;
    for (const QJsonValue &value : list.toArray()) {
        const double at = figures->number(value, name, previous, start + probeTimeoutMs);
        stamps->push_back({kind, at - start});
        previous = at;
    }
}

// The probe's text file: each line with its LF, in UTF-8.
void writeText(QTemporaryFile *file, const QByteArray &bytes, const FoundProbe &probe)
{
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
        fail(probe, QStringLiteral("le texte ne s'écrit pas (%1)").arg(file->errorString()));
}

// Runs the probe to its end, and returns its lines once it said it was done; a line that is no
// JSON object, or output past its bounds, stops it at once.
QList<QJsonObject> runToEnd(const FoundProbe &probe, const QStringList &arguments,
                            ProbeLineLimits limits = {})
{
    const QSize size = WindowDesign::largeViewGeometry().size();
    const QFont font = WindowDesign::font();
    QProcess process;
    SignalCleanup::adopt(&process);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(probe.executable,
                  arguments
                          + QStringList{QStringLiteral("--view"),
                                        QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                        QStringLiteral("--font-family"), QFontInfo(font).family(),
                                        QStringLiteral("--font-pixels"),
                                        QString::number(font.pixelSize())});
    if (!process.waitForStarted())
        fail(probe,
             QStringLiteral("ne démarre pas : %1")
                     .arg(startFailure(probe.executable, process.error())));
    const auto stop = [&process] {
        process.kill();
        process.waitForFinished();
    };
    ProbeLines output(&process, limits);
    const QDeadlineTimer deadline(probeTimeoutMs);
    QList<QJsonObject> lines;
    for (;;) {
        QByteArray line;
        while (output.next(&line)) {
            const QJsonDocument parsed = QJsonDocument::fromJson(line);
            if (!parsed.isObject()) {
                stop();
                fail(probe,
                     QStringLiteral("ligne illisible : « %1 »")
                             .arg(QString::fromUtf8(line.left(80))));
            }
            lines.append(parsed.object());
        }
        if (output.hasFailed())
            fail(probe, QStringLiteral("arrêtée : %1").arg(output.failure()));
        if (process.state() == QProcess::NotRunning)
            return lines;
        if (deadline.hasExpired()) {
            stop();
            fail(probe, QStringLiteral("ne finit pas en %1 min").arg(probeTimeoutMs / 60000));
        }
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
}

// The error a probe told, or what its output lacks; empty when it said it was done.
QString failureOf(const QList<QJsonObject> &lines)
{
    for (const QJsonObject &line : lines)
        if (line.contains(QLatin1String("error")))
            return shortMessage(line.value(QLatin1String("error")).toString());
    if (lines.isEmpty() || !lines.last().value(QLatin1String("done")).toBool())
        return QStringLiteral("s'est arrêtée avant d'avoir fini");
    return {};
}

QJsonValue valueOf(const QList<QJsonObject> &lines, const QString &key)
{
    for (const QJsonObject &line : lines)
        if (line.contains(key))
            return line.value(key);
    return {};
}

} // namespace

QString probeStreamWayMissing(StreamWay way)
{
    if (way == StreamWay::AppendBatch)
        return {};
    return QStringLiteral("une sonde n'ajoute un lot que d'un appel, « %1 »")
            .arg(streamWayKey(StreamWay::AppendBatch));
}

bool streamOfProbeLines(const QList<QJsonObject> &lines, const StreamSettings &settings,
                        StreamResult *result, QString *error)
{
    *error = failureOf(lines);
    const QJsonObject stream = valueOf(lines, QStringLiteral("stream")).toObject();
    const QJsonObject end = valueOf(lines, QStringLiteral("end")).toObject();
    if (error->isEmpty() && (stream.isEmpty() || end.isEmpty()))
        *error = QStringLiteral("n'a pas dit ce qu'a fait le flux");
    if (!error->isEmpty())
        return false;
    // The ledger's times run from the stream's start, as this process's own streams'. Every
    // stamp falls within the run, the probe's time, in the order its loop makes them.
    ProbeFigures figures;
    const double start = figures.number(stream.value(QLatin1String("start")),
                                        QStringLiteral("start"), 0, 9e15);
    const double last = start + probeTimeoutMs;
    const double stopped = figures.number(stream.value(QLatin1String("stopped")),
                                          QStringLiteral("stopped"), start, last);
    std::vector<Stamp> stamps;
    const int asked = settings.warmupBatches() + settings.measuredBatches();
    int batches = 0;
    double previousEnd = start;
    for (const QJsonObject &line : lines) {
        if (!line.contains(QLatin1String("batch")))
            continue;
        const QJsonArray batch = line.value(QLatin1String("batch")).toArray();
        if (batch.size() != 3)
            figures.fail(QStringLiteral("un lot sans ses trois temps"));
        if (++batches > asked)
            figures.fail(QStringLiteral("plus de lots que les %1 demandés").arg(asked));
        // Each batch is due on the schedule asked, taken once due, after the one before it.
        const double due = start + batches * settings.batchIntervalMs();
        const double arrival
                = figures.number(batch.at(0), QStringLiteral("batch"), due - 0.001, due + 0.001);
        const double began = figures.number(batch.at(1), QStringLiteral("batch"),
                                            std::max(arrival, previousEnd), stopped);
        const double ended = figures.number(batch.at(2), QStringLiteral("batch"), began, stopped);
        stamps.push_back({Stamp::Batch, ended - start, arrival - start, began - start});
        previousEnd = ended;
    }
    addStamps(&stamps, valueOf(lines, QStringLiteral("handled")), Stamp::Handled, start, &figures,
              QStringLiteral("handled"));
    addStamps(&stamps, valueOf(lines, QStringLiteral("paints")), Stamp::Paint, start, &figures,
              QStringLiteral("paints"));
    addStamps(&stamps, valueOf(lines, QStringLiteral("beats")), Stamp::Beat, start, &figures,
              QStringLiteral("beats"));
    // The probe's own code between its pumps, as pairs of times, in order.
    const QJsonArray harness = valueOf(lines, QStringLiteral("harness")).toArray();
    double previous = start;
    for (qsizetype i = 0; i + 1 < harness.size(); i += 2) {
        const double began = figures.number(harness[i], QStringLiteral("harness"), previous, last);
        const double ended = figures.number(harness[i + 1], QStringLiteral("harness"), began, last);
        stamps.push_back({Stamp::Harness, ended - start, 0, began - start});
        previous = ended;
    }
    // What the widget holds at the end: no more lines than the batches brought, nor, capped,
    // than the cap, but for the empty one a last break may leave; its CPU, that of its process's
    // threads, within every core's.
    qint64 mostLines = qint64(batches) * settings.linesPerBatch() + 1;
    if (settings.cap > 0)
        mostLines = std::min<qint64>(mostLines, settings.cap + 1);
    const qint64 linesAtEnd = figures.count(end, QStringLiteral("lines"), 0, mostLines);
    const double cpuShare
            = figures.number(end.value(QLatin1String("cpu_share")), QStringLiteral("cpu_share"), 0,
                             std::max(1, QThread::idealThreadCount()));
    const qint64 memory = figures.count(end, QStringLiteral("memory"), -1, qint64(1) << 53);
    if (!figures.holds()) {
        *error = QStringLiteral("donne %1").arg(figures.failure());
        return false;
    }
    stamps.push_back({Stamp::Stop, stopped - start});
    std::stable_sort(stamps.begin(), stamps.end());

    StreamLedger::Settings ledgerSettings;
    ledgerSettings.linesPerBatch = settings.linesPerBatch();
    ledgerSettings.batches = settings.measuredBatches();
    ledgerSettings.warmupBatches = settings.warmupBatches();
    ledgerSettings.follow = settings.follow;
    ledgerSettings.heartbeatMs = probeHeartbeatMs;
    StreamLedger ledger(ledgerSettings);
    double lastMs = stopped - start;
    for (const Stamp &stamp : stamps) {
        switch (stamp.kind) {
        case Stamp::Batch:
            ledger.batchHandled(stamp.arrivalMs, stamp.beganMs, stamp.atMs);
            break;
        case Stamp::Handled:
            ledger.loopHandled(stamp.atMs);
            break;
        case Stamp::Paint:
            ledger.paintEnded(stamp.atMs);
            break;
        case Stamp::Beat:
            ledger.beat(stamp.atMs);
            break;
        case Stamp::Harness:
            ledger.harnessRan(stamp.beganMs, stamp.atMs);
            break;
        case Stamp::Stop:
            ledger.stopProducing();
            break;
        }
        lastMs = std::max(lastMs, stamp.atMs);
    }
    result->way = StreamWay::AppendBatch;
    result->settings = settings;
    result->batches = settings.measuredBatches();
    ledger.writeTo(result, lastMs);
    result->ownCap = end.value(QLatin1String("own_cap")).toBool();
    result->cpuShare = cpuShare;
    result->memoryAtEnd = memory;
    result->linesAtEnd = linesAtEnd;
    return true;
}

bool openOfProbeLines(const QList<QJsonObject> &lines, OpenResult *result, QString *error)
{
    *error = failureOf(lines);
    const QJsonObject open = valueOf(lines, QStringLiteral("open")).toObject();
    if (error->isEmpty() && open.isEmpty())
        *error = QStringLiteral("n'a pas dit ce qu'a coûté l'ouverture");
    if (!error->isEmpty())
        return false;
    // Each time within the probe's, or -1 where it could not measure it; its first paint comes
    // within its load, before the text is laid out.
    ProbeFigures figures;
    const auto ms = [&](const char *key) {
        return figures.msOrUnmeasured(open, QLatin1String(key), probeTimeoutMs);
    };
    result->firstPaintMs = ms("first_paint");
    result->laidOutMs = ms("laid_out");
    result->endMs = ms("end");
    result->clearMs = ms("clear");
    result->destroyMs = ms("destroy");
    if (result->firstPaintMs >= 0 && result->laidOutMs >= 0)
        figures.inOrder(result->firstPaintMs, QStringLiteral("first_paint"), result->laidOutMs,
                        QStringLiteral("laid_out"));
    // What the text costs the widget: a difference of resident memory, which may shrink.
    result->memoryBytes
            = figures.count(open, QStringLiteral("memory"), -(qint64(1) << 53), qint64(1) << 53);
    if (!figures.holds()) {
        *error = QStringLiteral("donne %1").arg(figures.failure());
        return false;
    }
    return true;
}

StreamResult runProbeStream(const FoundProbe &probe, const QStringList &lines,
                            const StreamSettings &settings)
{
    CleanedTemporaryFile file;
    writeText(&file, (lines.join(u'\n') + u'\n').toUtf8(), probe);
    QStringList arguments{QStringLiteral("--stream"),
                          QStringLiteral("--text"),
                          file.fileName(),
                          QStringLiteral("--rate"),
                          QString::number(settings.rate, 'g', 17),
                          QStringLiteral("--batch"),
                          QString::number(settings.linesPerBatch()),
                          QStringLiteral("--duration"),
                          QString::number(settings.seconds, 'g', 17),
                          QStringLiteral("--cap"),
                          QString::number(settings.cap)};
    if (settings.follow)
        arguments.append(QStringLiteral("--follow"));
    StreamResult result;
    result.widget = probe.info.key;
    QString error;
    if (!streamOfProbeLines(
                runToEnd(probe, arguments, ProbeLineLimits::forStream(settings.seconds)), settings,
                &result, &error))
        fail(probe, error);
    return result;
}

OpenResult runProbeOpen(const FoundProbe &probe, const QByteArray &bytes)
{
    CleanedTemporaryFile file;
    writeText(&file, bytes, probe);
    OpenResult result;
    result.widget = probe.info.key;
    result.bytes = bytes.size();
    QString error;
    if (!openOfProbeLines(runToEnd(probe, {QStringLiteral("--open"), QStringLiteral("--text"),
                                           file.fileName()}),
                          &result, &error))
        fail(probe, error);
    return result;
}
