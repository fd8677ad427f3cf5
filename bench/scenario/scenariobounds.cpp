#include "scenariobounds.h"

#include "streamguard.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// What the ledger keeps of each batch: its latency's window, its handling time, and the harness's
// spans around it.
constexpr qint64 ledgerBytesPerBatch = 128;
// The stream's own batches, made before it starts, share the text's lines: a slot each.
constexpr qint64 madeBeforehandLines = 250000;
constexpr qint64 slotBytes = 8;
constexpr double largestEstimatedCharacters = 1e14;
// The lowest rate the search for a sustained rate tries first.
constexpr double lowestSearchedRate = 100;

QString count(double value)
{
    return QLocale(QLocale::French).toString(value, 'f', 0);
}

// "850 ms", "2,5 s", "2,8 h", "11,6 j": a duration for people.
QString durationText(double seconds)
{
    const QLocale french(QLocale::French);
    if (seconds < 1)
        return french.toString(seconds * 1000, 'f', 0) + QStringLiteral(" ms");
    if (seconds < 60)
        return french.toString(seconds, 'f', 1) + QStringLiteral(" s");
    if (seconds < 3600)
        return french.toString(seconds / 60, 'f', 1) + QStringLiteral(" min");
    if (seconds < 86400)
        return french.toString(seconds / 3600, 'f', 1) + QStringLiteral(" h");
    return french.toString(seconds / 86400, 'f', 1) + QStringLiteral(" j");
}

// Of the text's own lines, each without its break.
struct LineShape
{
    qint64 lines = 0;
    qint64 longest = 0;
    qint64 characters = 0;
};

LineShape lineShape(const QByteArray &text)
{
    LineShape shape;
    qint64 length = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++shape.lines;
            shape.longest = std::max(shape.longest, length);
            length = 0;
        } else if (c != '\r') {
            ++length;
            ++shape.characters;
        }
    }
    if (length > 0) {
        ++shape.lines;
        shape.longest = std::max(shape.longest, length);
    }
    return shape;
}

// What a point of the stream takes: its lines, its batches and what its views keep. A byte of
// the text is taken for a character, which it is at most.
struct StreamPoint
{
    qint64 lineCharacters = 0; // the longest line streamed
    qint64 sourceLines = 0;
    qint64 sourceCharacters = 0;
    int linesPerBatch = 0;
    double intervalMs = 0;
    double batches = 0; // warm-up and measured, as the stream counts them
    qint64 keptLines = 0;
};

// The most characters count lines cycled from the text may hold, wherever they start: as many of
// its longest line, or the whole text as often as they go round it.
qint64 cycledCharacters(const StreamPoint &p, qint64 count)
{
    const qint64 turns = (count + p.sourceLines - 1) / std::max<qint64>(1, p.sourceLines);
    return std::min(count * p.lineCharacters, turns * p.sourceCharacters);
}

StreamPoint streamPoint(const AxisPoint &point, const LineShape &shape)
{
    const StreamSettings &stream = point.stream;
    StreamPoint p;
    // A line length scanned: the text's words strung to it, as many lines as make a megabyte.
    p.lineCharacters = point.lineLength > 0 ? point.lineLength : shape.longest;
    p.sourceLines = point.lineLength > 0
            ? std::max<qint64>(1, std::min<qint64>(shape.lines, 1000000 / point.lineLength + 1))
            : shape.lines;
    p.sourceCharacters = point.lineLength > 0 ? p.sourceLines * point.lineLength : shape.characters;
    p.linesPerBatch = stream.linesPerBatch();
    p.intervalMs = stream.batchIntervalMs();
    p.batches = stream.warmupBatches()
            + std::max(1.0, std::floor(stream.seconds * 1000 / p.intervalMs));
    // Past a hundred terabytes of text no room holds it: the estimate stops there, short of
    // overflowing.
    const double produced = std::min(p.batches * p.linesPerBatch,
                                     largestEstimatedCharacters / double(p.lineCharacters + 1));
    p.keptLines = qint64(stream.cap > 0 ? std::min<double>(stream.cap, produced) : produced);
    return p;
}

// Where the settings' clock, at a rate, cannot give a stream: a batch less often than once in
// the duration measured, or a warm-up of more than an hour.
QString streamTimeProblem(StreamSettings stream, const QString &where)
{
    const double intervalMs = stream.batchIntervalMs();
    if (intervalMs > stream.seconds * 1000)
        return QStringLiteral(
                       "%1un lot de %2 lignes à %3 ligne(s) par seconde arrive toutes les %4, "
                       "plus que la durée mesurée du flux, %5 (--duration) : baissez "
                       "--batch ou --flush, ou montez --rate")
                .arg(where, count(stream.linesPerBatch()), count(stream.rate),
                     durationText(intervalMs / 1000), durationText(stream.seconds));
    const double warmupSeconds = stream.warmupBatches() * intervalMs / 1000;
    if (warmupSeconds > longestProducingSeconds)
        return QStringLiteral(
                       "%1la mise en régime, jusqu'à %2 lignes gardées (--cap) à %3 "
                       "ligne(s) par seconde, prendrait %4, plus d'une heure : baissez --cap ou "
                       "montez --rate")
                .arg(where, count(stream.cap), count(stream.rate), durationText(warmupSeconds));
    return {};
}

QString pointName(const ScenarioSettings &settings, const AxisPoint &point)
{
    return point.value.isEmpty()
            ? QString()
            : QStringLiteral("--param %1=%2 : ").arg(settings.axis.name, point.value);
}

ScenarioRefusal streamRefusal(const ScenarioSettings &settings, const QByteArray &text,
                              const std::vector<ScenarioWidget> &widgets, int probes,
                              const MemoryRoom &room)
{
    if (text.isEmpty())
        return {QStringLiteral("--scenario stream : le texte est vide (0 octet), le flux n'aurait "
                               "aucune ligne à faire défiler"),
                false};
    const LineShape shape = lineShape(text);
    for (const AxisPoint &point : axisPoints(settings)) {
        const QString where = pointName(settings, point);
        if (QString problem = streamTimeProblem(point.stream, where); !problem.isEmpty())
            return {problem, false};
        if (settings.findRate) {
            StreamSettings first = point.stream;
            first.rate = lowestSearchedRate;
            if (QString problem = streamTimeProblem(
                        first, where + QStringLiteral("--find-rate, à 100 lignes par seconde : "));
                !problem.isEmpty())
                return {problem, false};
        }
        const StreamPoint p = streamPoint(point, shape);
        if (p.batches > std::numeric_limits<int>::max())
            return {QStringLiteral("%1%2 lots de %3 ligne(s), plus que les %4 qu'un flux compte : "
                                   "baissez --rate ou --duration, ou montez --batch")
                            .arg(where, count(p.batches), count(p.linesPerBatch),
                                 count(std::numeric_limits<int>::max())),
                    false};

        const qint64 batchCharacters = cycledCharacters(p, p.linesPerBatch);
        const qint64 keptCharacters = cycledCharacters(p, p.keptLines);
        // Each view keeps what it was given last until the run ends; the one streaming holds its
        // batch, its figures and its lines besides.
        const qint64 ledger = qint64(p.batches) * ledgerBytesPerBatch;
        const qint64 made
                = std::min<qint64>(madeBeforehandLines, qint64(p.batches) * p.linesPerBatch)
                * slotBytes;
        const qint64 source = queuedBatchBytes(p.sourceLines, p.sourceCharacters);
        const qint64 transient
                = appendedBatchBytes(p.linesPerBatch, batchCharacters) + ledger + made + source;
        qint64 views = 0;
        for (const ScenarioWidget &widget : widgets)
            views += viewTextBytes(widget.cost, p.keptLines, keptCharacters);
        // A probe streams in its own process, while this one keeps its views.
        const qint64 probe = probes > 0
                ? viewTextBytes(probeMemoryCost(), p.keptLines, keptCharacters) + transient
                : 0;
        const qint64 needed = views + std::max(widgets.empty() ? 0 : transient, probe);
        const int viewCount = int(widgets.size()) + probes;
        const QString what
                = QStringLiteral(
                          "%1ce flux, des lots de %2 lignes d'au plus %3 caractères, %4 lignes "
                          "gardées par vue, %5 %6")
                          .arg(where, count(p.linesPerBatch), count(p.lineCharacters),
                               count(p.keptLines), count(viewCount),
                               viewCount > 1 ? QStringLiteral("vues") : QStringLiteral("vue"));
        if (QString refusal = memoryRefusal(needed, what, room); !refusal.isEmpty())
            return {refusal, true};
    }
    return {};
}

ScenarioRefusal openRefusal(const ScenarioSettings &settings, const QByteArray &text,
                            const std::vector<ScenarioWidget> &widgets, int probes,
                            const MemoryRoom &room)
{
    const TextShape textShape = plainTextShape(text.constData(), text.size());
    for (const AxisPoint &point : axisPoints(settings)) {
        // As many bytes as the text, in lines of the length scanned, each with its CR LF.
        TextShape shape = textShape;
        if (point.lineLength > 0)
            shape = {text.size(), 1 + text.size() / (point.lineLength + 2), 0};
        // Read, decoded to UTF-16 and kept whole for the load, beside what the widget spends.
        const qint64 decoded = 2 * 2 * shape.bytes;
        qint64 needed = 0;
        for (const ScenarioWidget &widget : widgets)
            needed = std::max(needed, decoded + estimatedMemory(widget.cost, shape));
        if (probes > 0)
            needed = std::max(needed, shape.bytes + estimatedMemory(probeMemoryCost(), shape));
        const QString what = QStringLiteral("%1ouvrir ce texte de %2 dans une vue neuve")
                                     .arg(pointName(settings, point), memorySizeText(shape.bytes));
        if (QString refusal = memoryRefusal(needed, what, room); !refusal.isEmpty())
            return {refusal, true};
    }
    return {};
}

} // namespace

MemoryCost probeMemoryCost()
{
    // QScintilla's byte, QTextEdit's paragraph and its long runs: the costliest of the table.
    return {12.5, 565, 36};
}

ScenarioRefusal scenarioRefusal(const ScenarioSettings &settings, const QByteArray &text,
                                const std::vector<ScenarioWidget> &widgets, int probes,
                                const MemoryRoom &room)
{
    return settings.scenario == Scenario::Stream
            ? streamRefusal(settings, text, widgets, probes, room)
            : openRefusal(settings, text, widgets, probes, room);
}
