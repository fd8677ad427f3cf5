#include "probe.h"

#include "benchview.h"
#include "exception.h"
#include "matrix.h"
#include "probefigures.h"
#include "probeprocess.h"
#include "runprogress.h"
#include "signalcleanup.h"
#include "windowdesign.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFontInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <limits>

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
            QStringLiteral("--text"), request.textPath, QStringLiteral("--view"),
            QStringLiteral("%1x%2").arg(request.viewSize.width()).arg(request.viewSize.height()),
            QStringLiteral("--font-family"), request.fontFamily, QStringLiteral("--font-pixels"),
            QString::number(request.fontPixels), QStringLiteral("--warmup"),
            QString::number(settings.warmup), QStringLiteral("--seed"),
            QString::number(settings.seed), QStringLiteral("--slow-ms"),
            // In full: the probe's limit must be the one its refills are judged by here.
            QString::number(settings.slowRefillMs(), 'g', 17)};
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
    m_counts.resize(m_report.ways.size());
}

bool ProbeReader::fail(const QString &reason)
{
    // One line, as a left-out widget's reason is, and a short one, whatever the probe wrote.
    if (m_failure.isEmpty())
        m_failure = shortMessage(reason);
    return false;
}

bool ProbeReader::failFigures(const ProbeFigures &figures, const QJsonObject &object)
{
    return fail(
            QStringLiteral("la sonde donne %1 : %2")
                    .arg(figures.failure(),
                         QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))));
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
    if (object.contains(QLatin1String("read_back_lines")))
        return readReadBack(object);
    if (object.value(QLatin1String("done")).toBool()) {
        m_done = true;
        return true;
    }
    return readRefill(object);
}

bool ProbeReader::readHeader(const QJsonObject &object)
{
    if (m_headerRead)
        return fail(QStringLiteral("la sonde dit deux fois qui elle est"));
    const QString key = object.value(QLatin1String("probe")).toString();
    if (key != m_probe.key)
        return fail(
                QStringLiteral("la sonde dit mesurer « %1 » et non « %2 »").arg(key, m_probe.key));
    // The text it was given, as the views of this process hold it: its lines and its bytes.
    ProbeFigures figures;
    const qint64 lines
            = figures.count(object, QStringLiteral("lines"), 0, std::numeric_limits<int>::max());
    const qint64 bytes
            = figures.count(object, QStringLiteral("bytes"), 0, std::numeric_limits<qint64>::max());
    if (!figures.holds())
        return failFigures(figures, object);
    if (lines != m_request.lines)
        return fail(QStringLiteral("la sonde a lu %1 lignes au lieu de %2")
                            .arg(lines)
                            .arg(m_request.lines));
    if (bytes != m_request.textBytes)
        return fail(QStringLiteral("la sonde a lu %1 octets au lieu de %2")
                            .arg(bytes)
                            .arg(m_request.textBytes));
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

// The lines its widget holds after the load may differ from the text's, and the run says so; but
// no widget holds more lines than the text has characters, each a line of its own.
bool ProbeReader::readReadBack(const QJsonObject &object)
{
    if (m_readBackRead)
        return fail(QStringLiteral("la sonde relit deux fois son texte"));
    m_readBackRead = true;
    ProbeFigures figures;
    const qint64 readBack
            = figures.count(object, QStringLiteral("read_back_lines"), 0,
                            std::max<qint64>(m_request.lines, m_request.textBytes) + 1);
    if (!figures.holds())
        return failFigures(figures, object);
    if (readBack != m_request.lines)
        m_report.textDifference = QStringLiteral("%1 lignes relues au lieu de %2, dans la sonde")
                                          .arg(readBack)
                                          .arg(m_request.lines);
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
    const QJsonValue roundValue = object.value(QLatin1String("round"));
    const QJsonValue warmup = object.value(QLatin1String("warmup"));
    if (!roundValue.isDouble() || !warmup.isBool())
        return fail(QStringLiteral("la sonde donne un remplissage sans tour"));
    const QJsonValue slowValue = object.value(QLatin1String("slow"));
    if (!slowValue.isUndefined() && !slowValue.isBool())
        return fail(QStringLiteral("la sonde donne un remplissage dont « slow » n'est ni vrai ni "
                                   "faux"));
    const bool slow = slowValue.toBool();
    // Every time within what the probe had for all its rounds; its CPU time, that of all the
    // threads of its toolkit's, as a web view's renderer, within that on every core.
    const double mostMs = m_request.timeoutMs;
    const double mostCpuMs = mostMs * std::max(1, QThread::idealThreadCount());
    ProbeFigures figures;
    const int round = int(figures.count(
            object, QStringLiteral("round"), 0,
            std::max(m_request.settings.warmup, matrixRepeats(way, m_request.settings))));
    const double shown = figures.ms(object, QStringLiteral("shown_ms"), mostMs);
    const double shownCpu = figures.ms(object, QStringLiteral("shown_cpu_ms"), mostCpuMs);
    const double laidOut = figures.ms(object, QStringLiteral("laid_out_ms"), mostMs);
    const double laidOutCpu = figures.ms(object, QStringLiteral("laid_out_cpu_ms"), mostCpuMs);
    // Laid out is timed from the same start as shown, and never before it.
    figures.inOrder(shown, QStringLiteral("shown_ms"), laidOut, QStringLiteral("laid_out_ms"));
    figures.inOrder(shownCpu, QStringLiteral("shown_cpu_ms"), laidOutCpu,
                    QStringLiteral("laid_out_cpu_ms"));
    m_refillsMs += laidOut;
    if (figures.holds() && m_refillsMs > mostMs)
        figures.fail(QStringLiteral("%1 ms de remplissages en tout, plus que les %2 ms que la "
                                    "sonde avait")
                             .arg(ProbeFigures::text(m_refillsMs), ProbeFigures::text(mostMs)));
    RoundTime time{round, {{shown, shownCpu}, {laidOut, laidOutCpu}}};
    // A refill its limit stopped partway says how many lines it took, fewer than the text has:
    // only a way by lines, under a limit, and that refill is then past it.
    if (const QJsonValue stopped = object.value(QLatin1String("cut_at_line"));
        !stopped.isUndefined()) {
        const qint64 lines = figures.count(object, QStringLiteral("cut_at_line"), 0,
                                           qint64(m_report.lines) - 1);
        if (!isLineByLine(way))
            figures.fail(QStringLiteral("un chargement d'un appel arrêté en cours"));
        else if (m_request.settings.slowRefillMs() <= 0)
            figures.fail(QStringLiteral("un remplissage arrêté en cours sans limite demandée"));
        else if (!slow)
            figures.fail(QStringLiteral("un remplissage arrêté en cours sans être dit trop long"));
        time.time.stoppedAtLine = qsizetype(lines);
    }
    if (!figures.holds())
        return failFigures(figures, object);
    // Past the limit, and only then, a refill is slow, and its way's last.
    const double slowMs = m_request.settings.slowRefillMs();
    const bool pastLimit = slowMs > 0 && shown > slowMs;
    if (!time.time.stopped() && slow != pastLimit)
        return fail(QStringLiteral("la sonde %1 un remplissage de %2 ms, %3 : %4")
                            .arg(slow ? QStringLiteral("dit trop long")
                                      : QStringLiteral("ne dit pas trop long"),
                                 ProbeFigures::text(shown),
                                 slowMs > 0 ? QStringLiteral("la limite étant de %1 ms")
                                                      .arg(ProbeFigures::text(slowMs))
                                            : QStringLiteral("sans limite demandée"),
                                 QString::fromUtf8(
                                         QJsonDocument(object).toJson(QJsonDocument::Compact))));
    if (!checkRound(object, way, round, warmup.toBool(), slow))
        return false;
    ++m_refills;
    if (warmup.toBool()) {
        result->warmup.push_back(time);
        return true;
    }
    if (slow)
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

// Each way runs its warm-up refills, then its timed ones, one a round, as many as asked; one past
// the slow limit ends it, warm-up or not, as the round's timed refill.
bool ProbeReader::checkRound(const QJsonObject &object, Way way, int round, bool warmup, bool slow)
{
    const size_t index
            = size_t(std::find_if(m_report.ways.begin(), m_report.ways.end(),
                                  [way](const WayResult &asked) { return asked.way == way; })
                     - m_report.ways.begin());
    WayCount &count = m_counts[index];
    const int warmups = m_request.settings.warmup;
    const int repeats = matrixRepeats(way, m_request.settings);
    const auto refuse = [&](const QString &why) {
        return fail(QStringLiteral("la sonde donne %1 : %2")
                            .arg(why,
                                 QString::fromUtf8(
                                         QJsonDocument(object).toJson(QJsonDocument::Compact))));
    };
    if (count.ended)
        return refuse(QStringLiteral("un remplissage de la voie %1 après celui qui l'a finie")
                              .arg(wayKey(way)));
    if (warmup && slow)
        return refuse(QStringLiteral("un remplissage de chauffe dit trop long, quand celui qui "
                                     "finit sa voie compte parmi les chronométrés"));
    if (warmup && (count.warmup >= warmups || count.timed > 0))
        return refuse(
                QStringLiteral("un tour de chauffe de plus que les %1 demandés").arg(warmups));
    if (!warmup && count.timed >= repeats)
        return refuse(QStringLiteral("un remplissage de plus que les %1 demandés").arg(repeats));
    const int expected = warmup ? count.warmup : count.timed;
    if (round != expected)
        return refuse(QStringLiteral("le tour %1 où la voie %2 en était au tour %3")
                              .arg(round)
                              .arg(wayKey(way))
                              .arg(expected));
    // A slow one during the warm-up ends its way too, as its first timed refill.
    if (!warmup && !slow && count.warmup < warmups)
        return refuse(QStringLiteral("un remplissage chronométré avant la fin de la chauffe"));
    ++(warmup ? count.warmup : count.timed);
    count.ended = slow;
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
    for (size_t i = 0; i < m_report.ways.size(); ++i) {
        const Way way = m_report.ways[i].way;
        const int repeats = matrixRepeats(way, m_request.settings);
        if (m_counts[i].timed == 0) {
            *reason = QStringLiteral("la sonde n'a fait aucun remplissage chronométré de la voie "
                                     "%1")
                              .arg(wayKey(way));
            return false;
        }
        // Fewer than asked only where the slow limit ended the way.
        if (!m_counts[i].ended && m_counts[i].timed < repeats) {
            *reason = QStringLiteral("la sonde a fait %1 remplissage(s) chronométré(s) de la voie "
                                     "%2 au lieu de %3")
                              .arg(m_counts[i].timed)
                              .arg(wayKey(way))
                              .arg(repeats);
            return false;
        }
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
    SignalCleanup::adopt(&process);
    process.setProgram(executable);
    process.setArguments(probeArguments(request));
    process.start();
    if (!process.waitForStarted()) {
        *reason = QStringLiteral("la sonde ne démarre pas : %1")
                          .arg(startFailure(executable, process.error()));
        return false;
    }
    ProbeReader reader(probe, request);
    ProbeLines output(&process);
    auto readLines = [&] {
        QByteArray line;
        while (!reader.hasFailed() && output.next(&line)) {
            const int before = reader.refills();
            reader.readLine(line);
            if (reader.refills() > before)
                progress.advance(QStringLiteral("sonde, %1").arg(probe.name));
        }
        // Nothing a probe writes after a wrong line counts: it is stopped at once.
        if (reader.hasFailed() && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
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
        // QProcess fills its buffer of the error channel while it waits for output: a short
        // wait lets ProbeLines keep that buffer to its tail, even under a flood of errors.
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
        readLines();
    }
    // What came with the end; a last line without its break was cut off, and is not read.
    readLines();
    if (reader.addTo(matrix, reason))
        return true;
    // A probe that said what went wrong said all there is.
    if (reader.hasFailed())
        return false;
    if (output.hasFailed()) {
        *reason = QStringLiteral("la sonde a été arrêtée : %1").arg(output.failure());
        return false;
    }
    const QString stderrLine = shortMessage(lastLine(output.errorTail()));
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
