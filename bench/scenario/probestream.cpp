#include "probestream.h"

#include "exception.h"
#include "streamledger.h"
#include "windowdesign.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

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
    throw Exception(QStringLiteral("sonde %1 : %2").arg(probeName(probe), why));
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

void addStamps(std::vector<Stamp> *stamps, const QJsonValue &list, Stamp::Kind kind, double start)
{
    for (const QJsonValue &value : list.toArray())
        stamps->push_back({kind, value.toDouble() - start});
}

// The probe's text file: each line with its LF, in UTF-8.
void writeText(QTemporaryFile *file, const QByteArray &bytes, const FoundProbe &probe)
{
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
        fail(probe, QStringLiteral("le texte ne s'écrit pas (%1)").arg(file->errorString()));
}

// Runs the probe to its end, and returns its lines once it said it was done.
QList<QJsonObject> runToEnd(const FoundProbe &probe, const QStringList &arguments)
{
    const QSize size = WindowDesign::largeViewGeometry().size();
    const QFont font = WindowDesign::font();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(probe.executable,
                  arguments
                          + QStringList{QStringLiteral("--view"),
                                        QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                        QStringLiteral("--font-family"), QFontInfo(font).family(),
                                        QStringLiteral("--font-pixels"),
                                        QString::number(font.pixelSize())});
    if (!process.waitForStarted())
        fail(probe, QStringLiteral("ne démarre pas (%1)").arg(process.errorString()));
    if (!process.waitForFinished(probeTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        fail(probe, QStringLiteral("ne finit pas en %1 min").arg(probeTimeoutMs / 60000));
    }
    QList<QJsonObject> lines;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    return lines;
}

// The error a probe told, or what its output lacks; empty when it said it was done.
QString failureOf(const QList<QJsonObject> &lines)
{
    for (const QJsonObject &line : lines)
        if (line.contains(QLatin1String("error")))
            return line.value(QLatin1String("error")).toString();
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
    // The ledger's times run from the stream's start, as this process's own streams'.
    const double start = stream.value(QLatin1String("start")).toDouble();
    std::vector<Stamp> stamps;
    for (const QJsonObject &line : lines) {
        const QJsonArray batch = line.value(QLatin1String("batch")).toArray();
        if (batch.size() == 3)
            stamps.push_back({Stamp::Batch, batch[2].toDouble() - start,
                              batch[0].toDouble() - start, batch[1].toDouble() - start});
    }
    addStamps(&stamps, valueOf(lines, QStringLiteral("handled")), Stamp::Handled, start);
    addStamps(&stamps, valueOf(lines, QStringLiteral("paints")), Stamp::Paint, start);
    addStamps(&stamps, valueOf(lines, QStringLiteral("beats")), Stamp::Beat, start);
    // The probe's own code between its pumps, as pairs of times, in order.
    const QJsonArray harness = valueOf(lines, QStringLiteral("harness")).toArray();
    for (qsizetype i = 0; i + 1 < harness.size(); i += 2)
        stamps.push_back({Stamp::Harness, harness[i + 1].toDouble() - start, 0,
                          harness[i].toDouble() - start});
    const double stopped = stream.value(QLatin1String("stopped")).toDouble() - start;
    stamps.push_back({Stamp::Stop, stopped});
    std::stable_sort(stamps.begin(), stamps.end());

    StreamLedger::Settings ledgerSettings;
    ledgerSettings.linesPerBatch = settings.linesPerBatch();
    ledgerSettings.batches = settings.measuredBatches();
    ledgerSettings.warmupBatches = settings.warmupBatches();
    ledgerSettings.follow = settings.follow;
    ledgerSettings.heartbeatMs = probeHeartbeatMs;
    StreamLedger ledger(ledgerSettings);
    double lastMs = stopped;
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
    result->cpuShare = end.value(QLatin1String("cpu_share")).toDouble();
    result->memoryAtEnd = qint64(end.value(QLatin1String("memory")).toDouble(-1));
    result->linesAtEnd = qint64(end.value(QLatin1String("lines")).toDouble());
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
    const auto ms = [&open](const char *key) { return open.value(QLatin1String(key)).toDouble(-1); };
    result->firstPaintMs = ms("first_paint");
    result->laidOutMs = ms("laid_out");
    result->endMs = ms("end");
    result->clearMs = ms("clear");
    result->destroyMs = ms("destroy");
    result->memoryBytes = qint64(ms("memory"));
    return true;
}

StreamResult runProbeStream(const FoundProbe &probe, const QStringList &lines,
                            const StreamSettings &settings)
{
    QTemporaryFile file;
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
    if (!streamOfProbeLines(runToEnd(probe, arguments), settings, &result, &error))
        fail(probe, error);
    return result;
}

OpenResult runProbeOpen(const FoundProbe &probe, const QByteArray &bytes)
{
    QTemporaryFile file;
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
