#include "stream.h"

#include "benchview.h"
#include "directways.h"
#include "exception.h"
#include "memory.h"
#include "memoryroom.h"
#include "paintwatch.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "streamguard.h"
#include "streamledger.h"
#include "textcodec.h"
#include "trichedit.h"
#include "way.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// How long the view may take, once the producer stops, to paint what it was given.
constexpr int drainMs = 10000;
// The heartbeat that sees the event loop stall.
constexpr int heartbeatMs = 5;
// The most lines a stream's batches are made of before it starts; past that, each batch is made as
// it is taken, and what that costs is counted as the harness's.
constexpr qint64 linesMadeBeforehand = 250000;

double processCpuMs()
{
    timespec time{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

using Clock = std::chrono::steady_clock;

// What the producer's thread and the GUI thread share of the batches queued between them: how
// many were given and taken, and how many more may wait, which the GUI thread's guard sets from
// the memory left after each batch it appends.
struct ProducerQueue
{
    std::atomic<int> given{0};
    std::atomic<int> taken{0};
    std::atomic<qint64> room{std::numeric_limits<qint64>::max()};
    // The producer stopped where one more batch would not have fitted.
    std::atomic<bool> full{false};
};

// Delivers the due batches from a thread of its own, as a worker that reads a process's output
// would: a signal for each, queued to the GUI thread, whatever that thread is doing; it stops
// where the batches waiting would outgrow the memory left, as the GUI thread may be held up
// for long in one append while they pile up.
class Producer : public QObject
{
    Q_OBJECT
public:
    Producer(Clock::time_point start, double intervalMs, int batches, ProducerQueue &queue)
        : m_start(start), m_intervalMs(intervalMs), m_batches(batches), m_queue(queue)
    {
    }

    void begin()
    {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(std::max(1, int(m_intervalMs / 4)));
        connect(m_timer, &QTimer::timeout, this, &Producer::deliverDue);
        m_timer->start();
    }

Q_SIGNALS:
    void batchDue(int index, double arrivalMs);

private:
    void deliverDue()
    {
        const double now
                = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        while (m_next < m_batches && (m_next + 1) * m_intervalMs <= now) {
            if (m_next - m_queue.taken.load() > m_queue.room.load()) {
                m_queue.full = true;
                m_timer->stop();
                return;
            }
            Q_EMIT batchDue(m_next, (m_next + 1) * m_intervalMs);
            m_queue.given = ++m_next;
        }
        if (m_next >= m_batches)
            m_timer->stop();
    }

    Clock::time_point m_start;
    double m_intervalMs;
    int m_batches;
    int m_next = 0;
    ProducerQueue &m_queue;
    QTimer *m_timer = nullptr;
};

// A widget whose every append shows, a terminal's, waits for the paint of each batch as a
// followed one does.
StreamLedger::Settings ledgerSettings(const StreamSettings &settings, bool showsEveryAppend)
{
    StreamLedger::Settings ledger;
    ledger.linesPerBatch = settings.linesPerBatch();
    ledger.batches = settings.measuredBatches();
    ledger.warmupBatches = settings.warmupBatches();
    ledger.follow = settings.follow || showsEveryAppend;
    ledger.heartbeatMs = heartbeatMs;
    return ledger;
}

class StreamRun : public QObject
{
    Q_OBJECT
public:
    StreamRun(BenchView &view, const QStringList &source, StreamWay way,
              const StreamSettings &settings);
    StreamResult run();

private:
    // The harness's own code from beganMs to the span's end, told to the ledger.
    class HarnessSpan
    {
    public:
        HarnessSpan(StreamRun &run, double beganMs) : m_run(run), m_beganMs(beganMs) { }
        ~HarnessSpan() { m_run.m_ledger.harnessRan(m_beganMs, m_run.nowMs()); }
        HarnessSpan(const HarnessSpan &) = delete;
        HarnessSpan &operator=(const HarnessSpan &) = delete;

    private:
        StreamRun &m_run;
        double m_beganMs;
    };

    double nowMs() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
    }
    void prepareView();
    QStringList linesOfBatch(int index) const;
    // Of the lines of batch index, breaks left out.
    qint64 charactersOfBatch(int index) const;
    // The batches that arrived after index and wait to be taken.
    qint64 queuedAfter(int index) const;
    // Ends the stream before its end, what it measured kept, for why, in French.
    void stopStream(const QString &why);
    void endProducing();
    double zeroTimerMs();
    // Where a slot the loop dispatched began, with what the loop spent dispatching it.
    double dispatchedMs() const { return nowMs() - m_dispatchMs; }
    void deliverDueOnThisThread();
    void takeBatch(int index, double arrivalMs);
    void append(const QStringList &lines);
    void notePainted();
    void noteHandled();
    void beat();
    void finishWhenDrained();
    // From the start, the warm-up's batches and the measured ones.
    double producingMs() const { return m_produced * m_intervalMs; }

    BenchView &m_view;
    RichEditControl &m_control;
    const QStringList &m_source;
    StreamResult m_result;
    StreamLedger m_ledger;
    StreamGuard m_guard;
    ProducerQueue m_queue;
    // Of the source's line lengths, from its start, for a batch's characters without its lines.
    std::vector<qint64> m_sourceCharacters;
    QString m_stopped;
    Clock::time_point m_start;
    double m_intervalMs = 0;
    int m_produced = 0; // batches, the warm-up's included
    // When the last batch may still be taken, and when the drain gives up, from the start: the
    // timers that say so may be held up behind a producer's queued batches, the stream not.
    double m_endMs = 0;
    double m_quitMs = 0;
    // Where the measured phase began, for the share of a core it took.
    double m_measuredFromCpuMs = 0;
    double m_measuredFromMs = 0;
    double m_dispatchMs = 0; // of one zero timer or timer event, by the loop
    int m_next = 0; // the next batch to deliver on this thread
    std::vector<QStringList> m_batches; // made before the stream, where they fit
    QStringList m_lines; // the batch taken last, where they did not
    bool m_paintCheckQueued = false;
    QString m_failure; // what stopped the stream, in French
    // The application's timer: armed for each batch's arrival from the stream's start, as a
    // repeating timer re-armed from each late firing would drift, over a long stream, past its end.
    QTimer m_takeTimer;
    QEventLoop m_loop;
};

StreamRun::StreamRun(BenchView &view, const QStringList &source, StreamWay way,
                     const StreamSettings &settings)
    : m_view(view),
      m_control(view.view()->control()),
      m_source(source),
      m_ledger(ledgerSettings(settings, m_control.scenarioWays().showsEveryAppend())),
      m_guard(StreamGuard::Settings{}) // set as the stream begins, with the room then
{
    m_result.widget = view.backend().key;
    m_result.way = way;
    m_result.settings = settings;
    m_intervalMs = settings.batchIntervalMs();
    m_result.batches = settings.measuredBatches();
    m_result.warmupBatches = settings.warmupBatches();
    m_produced = m_result.warmupBatches + m_result.batches;
    m_endMs = producingMs() + 2 * m_intervalMs;
    m_quitMs = producingMs() + m_intervalMs + drainMs;
    m_sourceCharacters.reserve(size_t(source.size()) + 1);
    m_sourceCharacters.push_back(0);
    for (const QString &line : source)
        m_sourceCharacters.push_back(m_sourceCharacters.back() + line.size());
}

void StreamRun::prepareView()
{
    ScenarioWays &ways = m_control.scenarioWays();
    m_control.directWays().clear();
    // A log outgrows the control's own limit of 32,767 characters at once.
    m_control.setTextLimit(TRichEditStrings::LoadedTextLimit);
    m_result.highlighted = applyViewSettings(ways, m_result.settings);
    // The requests check each line's position as they insert it, which a cap of the widget's own
    // moves under them: that way trims after each batch instead.
    const int ownCap = m_result.way == StreamWay::SevenRequests ? 0 : m_result.settings.cap;
    m_result.ownCap = ways.setOwnLineCap(ownCap) && ownCap > 0;
    QCoreApplication::processEvents();
}

// The lines of the text, cycled, that batch index holds.
QStringList StreamRun::linesOfBatch(int index) const
{
    const int count = m_result.settings.linesPerBatch();
    QStringList lines;
    lines.reserve(count);
    qsizetype line = qsizetype(index) * count % m_source.size();
    for (int i = 0; i < count; ++i) {
        lines.append(m_source.at(line));
        line = (line + 1) % m_source.size();
    }
    return lines;
}

qint64 StreamRun::charactersOfBatch(int index) const
{
    const qint64 lines = m_result.settings.linesPerBatch();
    const qint64 count = m_source.size();
    const qint64 first = qint64(index) * lines % count;
    const qint64 rest = lines % count;
    // Whole turns of the text, then the lines left from the first, wrapping at its end.
    qint64 characters = lines / count * m_sourceCharacters.back();
    const qint64 end = first + rest;
    if (end <= count)
        characters += m_sourceCharacters[size_t(end)] - m_sourceCharacters[size_t(first)];
    else
        characters += m_sourceCharacters.back() - m_sourceCharacters[size_t(first)]
                + m_sourceCharacters[size_t(end - count)];
    return characters;
}

qint64 StreamRun::queuedAfter(int index) const
{
    const int arrived = m_result.settings.threadProducer
            ? m_queue.given.load()
            : std::min(m_produced, int(std::min(nowMs() / m_intervalMs, double(m_produced))));
    return std::max(0, arrived - index - 1);
}

void StreamRun::stopStream(const QString &why)
{
    m_stopped = why;
    m_ledger.stopProducing();
    m_takeTimer.stop();
    m_loop.quit();
}

void StreamRun::endProducing()
{
    // What arrived but was never taken, the loop held up, counts as never painted.
    m_ledger.stopProducing();
    m_takeTimer.stop();
    finishWhenDrained();
}

// What the loop spends on one zero timer, posting and dispatching it to a slot that does
// nothing: the part of the harness's cost its own spans cannot see, as it comes before them.
double StreamRun::zeroTimerMs()
{
    constexpr int timers = 256;
    int ran = 0;
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < timers; ++i)
        QTimer::singleShot(0, this, [&ran] { ++ran; });
    while (ran < timers)
        QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / timers;
}

StreamResult StreamRun::run()
{
    prepareView();
    // An application has a batch's lines at hand as it takes them: made here, copying them out of
    // the text, which touches each line's memory, stays out of the latencies.
    if (qint64(m_produced) * m_result.settings.linesPerBatch() <= linesMadeBeforehand)
        for (int i = 0; i < m_produced; ++i)
            m_batches.push_back(linesOfBatch(i));
    m_dispatchMs = zeroTimerMs();
    const std::unique_ptr<PaintWatch> watch = m_control.watchPaints();
    // After the paint has ended, not as it begins: the batch is on the screen once it is drawn.
    watch->setOnPaint([this] {
        const HarnessSpan span(*this, nowMs());
        if (!std::exchange(m_paintCheckQueued, true))
            QTimer::singleShot(0, this, &StreamRun::notePainted);
    });

    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    connect(&heartbeat, &QTimer::timeout, this, &StreamRun::beat);
    QThread producerThread;
    // The room as the view was emptied; what the stream then builds is held against it.
    m_guard = StreamGuard({m_view.backend().name, m_control.memoryCost(), memoryRoom(),
                           TRichEditStrings::LoadedTextLimit, m_result.settings.cap});
    m_queue.room = m_guard.queueRoom(m_result.settings.linesPerBatch(), charactersOfBatch(0));
    m_start = Clock::now();
    m_measuredFromCpuMs = processCpuMs();
    if (m_result.settings.threadProducer) {
        auto *producer = new Producer(m_start, m_intervalMs, m_produced, m_queue);
        producer->moveToThread(&producerThread);
        connect(&producerThread, &QThread::started, producer, &Producer::begin);
        connect(&producerThread, &QThread::finished, producer, &QObject::deleteLater);
        connect(producer, &Producer::batchDue, this, &StreamRun::takeBatch, Qt::QueuedConnection);
        producerThread.start();
    } else {
        // The application's own timer, firing at the flush interval, takes what has arrived.
        m_takeTimer.setTimerType(Qt::PreciseTimer);
        m_takeTimer.setSingleShot(true);
        connect(&m_takeTimer, &QTimer::timeout, this, &StreamRun::deliverDueOnThisThread);
        m_takeTimer.start(int(std::ceil(m_intervalMs)));
    }
    heartbeat.start(heartbeatMs);
    // The last batch arrives at the end of the stream; the timer that takes it may fire up to an
    // interval later. Precise: a single shot of seconds is coarse by default, and may fire a
    // twentieth early, which would end the stream before its last batches arrive. The drain's
    // deadline needs no such precision.
    QTimer::singleShot(int(m_endMs), Qt::PreciseTimer, this, &StreamRun::endProducing);
    QTimer::singleShot(int(m_quitMs), &m_loop, &QEventLoop::quit);
    m_loop.exec();
    const double wallMs = nowMs();
    m_result.cpuShare = (processCpuMs() - m_measuredFromCpuMs) / (wallMs - m_measuredFromMs);
    producerThread.quit();
    producerThread.wait();
    heartbeat.stop();
    watch->setOnPaint({});
    if (!m_failure.isEmpty())
        throw EStreamError(
                QStringLiteral("%1, %2 : %3")
                        .arg(m_view.backend().name, streamWayKey(m_result.way), m_failure));

    m_ledger.writeTo(&m_result, wallMs);
    if (!m_stopped.isEmpty())
        m_result.stopped = QStringLiteral("flux arrêté après %1 lots mesurés sur %2, leurs figures "
                                          "gardées : %3")
                                   .arg(std::max(0, m_queue.taken.load() - m_result.warmupBatches))
                                   .arg(m_result.batches)
                                   .arg(m_stopped);
    m_batches = {};
    m_lines = {};
    m_result.memoryAtEnd = residentMemory();
    m_result.linesAtEnd = m_control.scenarioWays().lineTotal();
    return m_result;
}

void StreamRun::deliverDueOnThisThread()
{
    // The batches that arrived while the loop was held up, in order, until the stream ends.
    while (m_next < m_produced && (m_next + 1) * m_intervalMs <= nowMs() && nowMs() < m_endMs
           && m_ledger.producing()) {
        takeBatch(m_next, (m_next + 1) * m_intervalMs);
        ++m_next;
    }
    if (m_next < m_produced && m_ledger.producing())
        m_takeTimer.start(std::max(0, int(std::ceil((m_next + 1) * m_intervalMs - nowMs()))));
}

void StreamRun::takeBatch(int index, double arrivalMs)
{
    // Once the stream has ended, what is still queued was never taken.
    if (!m_ledger.producing())
        return;
    const double takenMs = nowMs();
    // Batches queued from a thread are handled before the timers that end the stream.
    if (takenMs >= m_endMs) {
        endProducing();
        return;
    }
    const int lineCount = m_result.settings.linesPerBatch();
    const qint64 characters = charactersOfBatch(index);
    const QString refusal = m_guard.refusal(lineCount, characters, queuedAfter(index));
    if (!refusal.isEmpty()) {
        stopStream(refusal);
        return;
    }
    if (m_batches.empty())
        m_lines = linesOfBatch(index);
    const QStringList &lines = m_batches.empty() ? m_lines : m_batches.at(index);
    const double begin = nowMs();
    m_ledger.harnessRan(takenMs, begin);
    // No exception may cross the event loop: the failure ends the stream, and run() reports it.
    try {
        append(lines);
    } catch (const Exception &e) {
        m_failure = e.message();
        m_ledger.stopProducing();
        m_loop.quit();
        return;
    }
    ScenarioWays &ways = m_control.scenarioWays();
    if (m_result.settings.cap > 0 && !m_result.ownCap)
        ways.trimToLines(m_result.settings.cap);
    if (m_result.settings.follow)
        ways.scrollToEnd();
    const double end = nowMs();
    const HarnessSpan bookkeeping(*this, end);
    m_guard.appended(lineCount, characters);
    m_queue.taken = index + 1;
    m_queue.room = m_guard.queueRoom(lineCount, characters);
    ways.markBatchEnd();
    m_ledger.batchHandled(arrivalMs, begin, end);
    if (index + 1 == m_result.warmupBatches) {
        m_measuredFromCpuMs = processCpuMs();
        m_measuredFromMs = nowMs();
    }
    // After the posted events its append caused, the paint it asked for among them.
    QTimer::singleShot(0, this, &StreamRun::noteHandled);
}

void StreamRun::append(const QStringList &lines)
{
    ScenarioWays &ways = m_control.scenarioWays();
    switch (m_result.way) {
    case StreamWay::SevenRequests:
        for (const QString &line : lines)
            m_view.view()->Lines().Add(encodeAnsiText(line));
        break;
    case StreamWay::AppendLine:
        for (const QString &line : lines)
            ways.appendLine(line);
        break;
    case StreamWay::AppendBatch:
        ways.appendText(lines.join(u'\n'));
        break;
    case StreamWay::DirectAppend:
        m_control.directWays().append(lines);
        break;
    }
}

void StreamRun::notePainted()
{
    const HarnessSpan span(*this, dispatchedMs());
    m_paintCheckQueued = false;
    if (!m_ledger.paintEnded(nowMs()))
        return;
    if (m_result.settings.stopWhenBehind && m_ledger.behind()) {
        m_ledger.stopProducing();
        m_loop.quit();
        return;
    }
    finishWhenDrained();
}

void StreamRun::noteHandled()
{
    const HarnessSpan span(*this, dispatchedMs());
    m_ledger.loopHandled(nowMs());
}

void StreamRun::beat()
{
    const HarnessSpan span(*this, dispatchedMs());
    // The producer stopped as one more queued batch would not have fitted: said as the guard
    // says it of the batches waiting now.
    if (m_queue.full && m_ledger.producing()) {
        const int next = m_queue.taken;
        const qint64 waiting = std::max<qint64>(m_queue.given - next, m_queue.room.load() + 1);
        QString why = m_guard.refusal(m_result.settings.linesPerBatch(), charactersOfBatch(next),
                                      waiting);
        // The next batch may be shorter than the last, which set the room: it stopped all the same.
        if (why.isEmpty())
            why = QStringLiteral("Mémoire insuffisante : %1 lots attendaient d'être pris, plus que "
                                 "la mémoire du processus n'en tenait")
                          .arg(waiting);
        stopStream(why);
        return;
    }
    m_ledger.beat(nowMs());
    if (nowMs() >= m_quitMs)
        m_loop.quit();
    finishWhenDrained();
}

void StreamRun::finishWhenDrained()
{
    if (m_ledger.drained())
        m_loop.quit();
}

} // namespace

QString streamWayKey(StreamWay way)
{
    switch (way) {
    case StreamWay::SevenRequests:
        return QStringLiteral("sept-requetes");
    case StreamWay::AppendLine:
        return QStringLiteral("ajout-ligne");
    case StreamWay::AppendBatch:
        return QStringLiteral("ajout-lot");
    case StreamWay::DirectAppend:
        // One way, one key: the refill's direct append is this append, batch after batch.
        return wayKey(Way::DirectAppend);
    }
    return {};
}

std::optional<StreamWay> streamWayOfKey(const QString &key, bool *oldName)
{
    for (StreamWay way : allStreamWays()) {
        const bool old = !oldStreamWayKey(way).isEmpty() && key == oldStreamWayKey(way);
        if (key == streamWayKey(way) || old) {
            if (oldName)
                *oldName = old;
            return way;
        }
    }
    return std::nullopt;
}

QString oldStreamWayKey(StreamWay way)
{
    return way == StreamWay::DirectAppend ? QStringLiteral("idiomatique") : QString();
}

QString streamWayName(StreamWay way)
{
    switch (way) {
    case StreamWay::SevenRequests:
        return QStringLiteral("chaque ligne par les sept requêtes");
    case StreamWay::AppendLine:
        return QStringLiteral("chaque ligne par l'ajout d'une ligne du widget");
    case StreamWay::AppendBatch:
        return QStringLiteral("chaque lot en un ajout");
    case StreamWay::DirectAppend:
        return QStringLiteral("l'ajout le plus rapide du widget");
    }
    return {};
}

const std::vector<StreamWay> &allStreamWays()
{
    static const std::vector<StreamWay> ways{StreamWay::SevenRequests, StreamWay::AppendLine,
                                             StreamWay::AppendBatch, StreamWay::DirectAppend};
    return ways;
}

std::optional<bool> applyViewSettings(ScenarioWays &ways, const StreamSettings &settings)
{
    ways.setWrapping(settings.wrap);
    ways.setMonospace(settings.monospace);
    if (const std::optional<bool> highlight = settings.highlight)
        return ways.setHighlighting(*highlight) && *highlight;
    return std::nullopt;
}

int StreamSettings::linesPerBatch() const
{
    return batch > 0 ? batch : std::max(1, int(std::lround(rate * flushMs / 1000)));
}

double StreamSettings::batchIntervalMs() const
{
    return 1000.0 * linesPerBatch() / rate;
}

int StreamSettings::warmupBatches() const
{
    // The batch that finds the view holding cap lines is the first to trim, and the first measured.
    const int lines = linesPerBatch();
    return cap > 0 ? int((qint64(cap) + lines - 1) / lines) : 0;
}

int StreamSettings::measuredBatches() const
{
    // The bounds a scenario is checked against keep this within an int.
    return int(std::clamp(std::floor(seconds * 1000 / batchIntervalMs()), 1.0,
                          double(std::numeric_limits<int>::max())));
}

double StreamResult::latencyPercentile(double p) const
{
    std::vector<double> sorted = latencyMs;
    std::sort(sorted.begin(), sorted.end());
    return nearestRankPercentile(sorted, p);
}

bool StreamResult::keptUp() const
{
    // From too few batches, the 95th percentile is the longest: kept up only if that is.
    const LatencySpread spread = latencySpread();
    return shown() == batches && !spread.isEmpty() && spread.p95 < frameMs;
}

StreamResult runStream(BenchView &view, const QStringList &source, StreamWay way,
                       const StreamSettings &settings)
{
    const QStringList lines = source.isEmpty() ? QStringList{QString()} : source;
    StreamRun run(view, lines, way, settings);
    return run.run();
}

double findSustainedRate(BenchView &view, const QStringList &source, StreamWay way,
                         StreamSettings settings, int bisections)
{
    constexpr double lowest = 100;
    constexpr double highest = 1e7;
    settings.stopWhenBehind = true;
    auto keepsUp = [&](double rate) {
        settings.rate = rate;
        return runStream(view, source, way, settings).keptUp();
    };
    if (!keepsUp(lowest))
        return 0;
    double low = lowest;
    double high = 2 * lowest;
    while (high <= highest && keepsUp(high)) {
        low = high;
        high *= 2;
    }
    if (high > highest)
        return low;
    for (int i = 0; i < bisections; ++i) {
        const double middle = std::sqrt(low * high);
        (keepsUp(middle) ? low : high) = middle;
    }
    return low;
}

#include "stream.moc"
