#include "probe.h"

#include "benchview.h"
#include "exception.h"
#include "matrix.h"
#include "runprogress.h"
#include "windowdesign.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFontInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace {

// A line of the probe's stderr, for a reason that must stay one line.
QString lastLine(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.back().trimmed());
}

} // namespace

ProbeRequest probeRequest(const BenchView &view, const BenchSettings &settings,
                          QTemporaryFile *file)
{
    const std::string text = view.snapshot().Text();
    if (!file->open() || file->write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file->flush())
        throw EStreamError(QStringLiteral("Impossible d'écrire le texte des sondes : %1")
                                   .arg(file->errorString()));
    ProbeRequest request;
    request.textPath = file->fileName();
    request.lines = view.lineCount();
    request.textBytes = view.textBytes();
    request.textDigest = view.textDigest();
    request.settings = settings;
    request.viewSize = WindowDesign::largeViewGeometry().size();
    request.fontFamily = QFontInfo(WindowDesign::font()).family();
    request.fontPixels = WindowDesign::font().pixelSize();
    return request;
}

std::vector<Way> probeWays(const std::vector<Way> &ways)
{
    std::vector<Way> direct;
    std::copy_if(ways.begin(), ways.end(), std::back_inserter(direct),
                 [](Way way) { return !isProgramWay(way); });
    return direct;
}

QStringList probeArguments(const ProbeRequest &request)
{
    const BenchSettings &settings = request.settings;
    QStringList arguments{
            QStringLiteral("--text"),
            request.textPath,
            QStringLiteral("--view"),
            QStringLiteral("%1x%2").arg(request.viewSize.width()).arg(request.viewSize.height()),
            QStringLiteral("--font-family"),
            request.fontFamily,
            QStringLiteral("--font-pixels"),
            QString::number(request.fontPixels),
            QStringLiteral("--warmup"),
            QString::number(settings.warmup),
            QStringLiteral("--seed"),
            QString::number(settings.seed),
            QStringLiteral("--slow-ms"),
            QString::number(settings.slowRefillMs())};
    for (Way way : probeWays(settings.ways))
        arguments << QStringLiteral("--way")
                  << QStringLiteral("%1=%2").arg(wayKey(way)).arg(matrixRepeats(way, settings));
    return arguments;
}

ProbeReader::ProbeReader(const ProbeInfo &probe, const ProbeRequest &request)
    : m_probe(probe), m_request(request)
{
    m_report.widget = probe.key;
    m_report.lines = request.lines;
    m_report.textBytes = request.textBytes;
    m_report.textDigest = request.textDigest;
    m_report.settings = request.settings;
    for (Way way : probeWays(request.settings.ways))
        m_report.ways.push_back({way, {}, {}, {}, {}});
}

bool ProbeReader::fail(const QString &reason)
{
    // One line, as a left-out widget's reason is.
    if (m_failure.isEmpty())
        m_failure = reason.simplified();
    return false;
}

bool ProbeReader::readLine(const QByteArray &line)
{
    if (!m_failure.isEmpty())
        return false;
    const QByteArray text = line.trimmed();
    if (text.isEmpty() || m_done)
        return true;
    const QJsonDocument parsed = QJsonDocument::fromJson(text);
    if (!parsed.isObject())
        return fail(QStringLiteral("ligne illisible de la sonde : « %1 »")
                            .arg(QString::fromUtf8(text.left(80))));
    const QJsonObject object = parsed.object();
    if (object.contains(QLatin1String("error")))
        return fail(object.value(QLatin1String("error")).toString());
    if (object.contains(QLatin1String("probe")))
        return readHeader(object);
    if (!m_headerRead)
        return fail(QStringLiteral("la sonde n'a pas commencé par dire qui elle est"));
    if (object.contains(QLatin1String("read_back_lines"))) {
        const int readBack = object.value(QLatin1String("read_back_lines")).toInt(-1);
        if (readBack != m_request.lines)
            m_report.textDifference
                    = QStringLiteral("%1 lignes relues au lieu de %2, dans la sonde")
                              .arg(readBack)
                              .arg(m_request.lines);
        return true;
    }
    if (object.value(QLatin1String("done")).toBool()) {
        m_done = true;
        return true;
    }
    return readRefill(object);
}

bool ProbeReader::readHeader(const QJsonObject &object)
{
    const QString key = object.value(QLatin1String("probe")).toString();
    if (key != m_probe.key)
        return fail(
                QStringLiteral("la sonde dit mesurer « %1 » et non « %2 »").arg(key, m_probe.key));
    const int lines = object.value(QLatin1String("lines")).toInt(-1);
    if (lines != m_request.lines)
        return fail(QStringLiteral("la sonde a lu %1 lignes au lieu de %2")
                            .arg(lines)
                            .arg(m_request.lines));
    if (!readFont(object.value(QLatin1String("font")).toObject()))
        return false;
    m_report.appendName = object.value(QLatin1String("append")).toString();
    m_headerRead = true;
    return true;
}

// The run's context names the family of the views of this process: a probe that draws another
// would be compared under a name that is not its own, and is left out. A toolkit that cannot say
// which family it resolved is taken at its word that it was asked the right one.
bool ProbeReader::readFont(const QJsonObject &font)
{
    const QString family = font.value(QLatin1String("family")).toString();
    const int pixels = font.value(QLatin1String("pixels")).toInt(-1);
    if (family != m_request.fontFamily || pixels != m_request.fontPixels)
        return fail(QStringLiteral("la sonde dit dessiner « %1 » en %2 px au lieu de « %3 » en "
                                   "%4 px")
                            .arg(family, QString::number(pixels), m_request.fontFamily,
                                 QString::number(m_request.fontPixels)));
    const QJsonValue drawn = font.value(QLatin1String("drawn_family"));
    if (!drawn.isUndefined()
        && drawn.toString().compare(m_request.fontFamily, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("la sonde dessine « %1 » : sa boîte à outils ne trouve pas "
                                   "« %2 », la police des autres widgets")
                            .arg(drawn.toString(), m_request.fontFamily));
    return true;
}

bool ProbeReader::readRefill(const QJsonObject &object)
{
    Way way = Way::Standard;
    const bool known = wayFromKey(object.value(QLatin1String("way")).toString(), &way);
    const auto result = std::find_if(m_report.ways.begin(), m_report.ways.end(),
                                     [way](const WayResult &asked) { return asked.way == way; });
    if (!known || result == m_report.ways.end()
        || object.value(QLatin1String("widget")).toString() != m_probe.key)
        return fail(QStringLiteral("la sonde donne ce qui ne lui est pas demandé : %1")
                            .arg(QString::fromUtf8(
                                    QJsonDocument(object).toJson(QJsonDocument::Compact))));
    const int round = object.value(QLatin1String("round")).toInt(-1);
    const QJsonValue warmup = object.value(QLatin1String("warmup"));
    double figures[4];
    const char *const names[4] = {"shown_ms", "shown_cpu_ms", "laid_out_ms", "laid_out_cpu_ms"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue value = object.value(QLatin1String(names[i]));
        if (!value.isDouble() || value.toDouble() < 0)
            return fail(QStringLiteral("la sonde donne un remplissage sans « %1 »")
                                .arg(QLatin1String(names[i])));
        figures[i] = value.toDouble();
    }
    if (round < 0 || !warmup.isBool())
        return fail(QStringLiteral("la sonde donne un remplissage sans tour"));
    RoundTime time{round, {{figures[0], figures[1]}, {figures[2], figures[3]}}};
    // A refill its limit stopped partway says how many lines it took, fewer than the text has.
    if (const QJsonValue stopped = object.value(QLatin1String("cut_at_line"));
        !stopped.isUndefined()) {
        const double lines = stopped.toDouble(-1);
        if (!stopped.isDouble() || lines < 0 || lines >= m_report.lines
            || lines != std::floor(lines))
            return fail(QStringLiteral("la sonde donne un remplissage arrêté à une ligne qui "
                                       "n'est pas du texte : %1")
                                .arg(QString::fromUtf8(
                                        QJsonDocument(object).toJson(QJsonDocument::Compact))));
        time.time.stoppedAtLine = qsizetype(lines);
    }
    ++m_refills;
    if (warmup.toBool()) {
        result->warmup.push_back(time);
        return true;
    }
    if (object.value(QLatin1String("slow")).toBool())
        result->addLastRefill(time);
    else
        result->refills.push_back(time);
    // The timed rounds, in the order the probe ran them, for the matrix's order.
    if (!m_timedRoundOpen || round != m_lastRound)
        m_timedRounds.emplace_back();
    m_timedRoundOpen = true;
    m_lastRound = round;
    m_timedRounds.back().push_back(way);
    return true;
}

bool ProbeReader::addTo(MatrixReport *matrix, QString *reason) const
{
    if (!m_failure.isEmpty()) {
        *reason = m_failure;
        return false;
    }
    if (!m_done) {
        *reason = QStringLiteral("sortie tronquée après %1 remplissage(s), avant la fin des "
                                 "mesures")
                          .arg(m_refills);
        return false;
    }
    for (const WayResult &way : m_report.ways)
        if (way.refills.empty()) {
            *reason = QStringLiteral("la sonde n'a fait aucun remplissage chronométré de la voie "
                                     "%1")
                              .arg(wayKey(way.way));
            return false;
        }
    RunReport report = m_report;
    addRatios(report);
    matrix->widgets.push_back(report);
    for (const std::vector<Way> &round : m_timedRounds) {
        matrix->order.emplace_back();
        for (Way way : round)
            matrix->order.back().emplace_back(m_probe.key, way);
    }
    matrix->probed.append(m_probe.name);
    return true;
}

bool runProbe(const ProbeInfo &probe, const QString &executable, const ProbeRequest &request,
              RunProgress &progress, MatrixReport *matrix, QString *reason)
{
    if (probeWays(request.settings.ways).empty()) {
        *reason = QStringLiteral("aucune des voies demandées n'a de sens hors de Qt : une sonde "
                                 "ne mesure que les voies directes");
        return false;
    }
    if (request.settings.counting) {
        *reason = QStringLiteral("--counts : une sonde ne tourne pas sous callgrind, ses temps ne "
                                 "se compareraient pas à ceux de callgrind");
        return false;
    }
    if (!QFile::exists(executable)) {
        *reason = QStringLiteral("sonde introuvable à côté de lenteur-bench : « %1 »")
                          .arg(executable);
        return false;
    }
    QProcess process;
    process.setProgram(executable);
    process.setArguments(probeArguments(request));
    process.start();
    if (!process.waitForStarted()) {
        *reason = QStringLiteral("la sonde « %1 » ne démarre pas : %2")
                          .arg(executable, process.errorString());
        return false;
    }
    ProbeReader reader(probe, request);
    auto readLines = [&] {
        while (process.canReadLine()) {
            const int before = reader.refills();
            reader.readLine(process.readLine());
            if (reader.refills() > before)
                progress.advance(QStringLiteral("sonde, %1").arg(probe.name));
        }
    };
    const QDeadlineTimer deadline(request.timeoutMs);
    bool outOfTime = false;
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            outOfTime = true;
            break;
        }
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        readLines();
    }
    // What came with the end; a last line without its break was cut off, and is not read.
    readLines();
    if (reader.addTo(matrix, reason))
        return true;
    // A probe that said what went wrong said all there is.
    if (reader.hasFailed())
        return false;
    const QString stderrLine = lastLine(process.readAllStandardError());
    if (outOfTime)
        *reason = QStringLiteral("la sonde n'a pas fini en %1 s et a été arrêtée : %2")
                          .arg(QString::number(request.timeoutMs / 1000.0).replace(u'.', u','),
                               *reason);
    else if (process.exitStatus() == QProcess::CrashExit)
        *reason = QStringLiteral("la sonde s'est arrêtée sur un signal : %1").arg(*reason);
    else if (process.exitCode() != 0)
        *reason = QStringLiteral("la sonde a fini en erreur (statut %1) : %2")
                          .arg(process.exitCode())
                          .arg(*reason);
    if (!stderrLine.isEmpty())
        *reason += QStringLiteral(" (%1)").arg(stderrLine);
    return false;
}
