#include "stream.h"

#include "benchview.h"
#include "directways.h"
#include "exception.h"
#include "memory.h"
#include "paintwatch.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "textcodec.h"
#include "trichedit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>

namespace {

// How long the view may take, once the producer stops, to paint what it was given.
constexpr int drainMs = 10000;
// The heartbeat that sees the event loop stall.
constexpr int heartbeatMs = 5;

double processCpuMs()
{
    timespec time{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

using Clock = std::chrono::steady_clock;

// Delivers the due batches from a thread of its own, as a worker that reads a process's output
// would: a signal for each, queued to the GUI thread, whatever that thread is doing.
class Producer : public QObject
{
    Q_OBJECT
public:
    Producer(Clock::time_point start, double intervalMs, int batches)
        : m_start(start), m_intervalMs(intervalMs), m_batches(batches)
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
            Q_EMIT batchDue(m_next, (m_next + 1) * m_intervalMs);
            ++m_next;
        }
        if (m_next >= m_batches)
            m_timer->stop();
    }

    Clock::time_point m_start;
    double m_intervalMs;
    int m_batches;
    int m_next = 0;
    QTimer *m_timer = nullptr;
};

class StreamRun : public QObject
{
    Q_OBJECT
public:
    StreamRun(BenchView &view, const QStringList &source, StreamWay way,
              const StreamSettings &settings);
    StreamResult run();

private:
    // A batch appended: its arrival, and when the event loop had handled all its append caused
    // (-1 until then).
    struct Pending
    {
        double arrivalMs;
        double handledMs;
    };

    double nowMs() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
    }
    void prepareView();
    void deliverDueOnThisThread();
    void takeBatch(int index, double arrivalMs);
    void append(const QStringList &lines);
    void notePainted();
    void noteHandled();
    void showUnchanged();
    void show(const Pending &batch, double shownMs);
    void beat();
    void finishWhenDrained();

    BenchView &m_view;
    RichEditControl &m_control;
    const QStringList &m_source;
    StreamResult m_result;
    Clock::time_point m_start;
    double m_intervalMs = 0;
    int m_next = 0; // the next batch to deliver on this thread
    qsizetype m_sourceLine = 0;
    std::deque<Pending> m_unpainted; // batches appended and not yet shown
    qint64 m_linesShown = 0;
    double m_lastPaintMs = 0;
    double m_lastShownMs = 0;
    double m_lastBeatMs = 0;
    bool m_producing = true;
    bool m_paintCheckQueued = false;
    QString m_failure; // what stopped the stream, in French
    int m_late = 0; // batches painted a frame or more after they arrived
    QEventLoop m_loop;
};

StreamRun::StreamRun(BenchView &view, const QStringList &source, StreamWay way,
                     const StreamSettings &settings)
    : m_view(view), m_control(view.view()->control()), m_source(source)
{
    m_result.widget = view.backend().key;
    m_result.way = way;
    m_result.settings = settings;
    m_intervalMs = settings.batchIntervalMs();
    m_result.batches = std::max(1, int(std::floor(settings.seconds * 1000 / m_intervalMs)));
}

void StreamRun::prepareView()
{
    ScenarioWays &ways = m_control.scenarioWays();
    m_control.directWays().clear();
    // A log outgrows the control's own limit of 32,767 characters at once.
    m_control.setTextLimit(TRichEditStrings::LoadedTextLimit);
    ways.setWrapping(m_result.settings.wrap);
    ways.setMonospace(m_result.settings.monospace);
    if (const std::optional<bool> highlight = m_result.settings.highlight)
        m_result.highlighted = ways.setHighlighting(*highlight) && *highlight;
    // The requests check each line's position as they insert it, which a cap of the widget's own
    // moves under them: that way trims after each batch instead.
    const int ownCap = m_result.way == StreamWay::SevenRequests ? 0 : m_result.settings.cap;
    m_result.ownCap = ways.setOwnLineCap(ownCap) && ownCap > 0;
    QCoreApplication::processEvents();
}

StreamResult StreamRun::run()
{
    prepareView();
    const std::unique_ptr<PaintWatch> watch = m_control.watchPaints();
    // After the paint has ended, not as it begins: the batch is on the screen once it is drawn.
    watch->setOnPaint([this] {
        if (!std::exchange(m_paintCheckQueued, true))
            QTimer::singleShot(0, this, &StreamRun::notePainted);
    });

    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    connect(&heartbeat, &QTimer::timeout, this, &StreamRun::beat);
    QTimer producerTimer;
    QThread producerThread;
    m_start = Clock::now();
    const double cpuStart = processCpuMs();
    if (m_result.settings.threadProducer) {
        auto *producer = new Producer(m_start, m_intervalMs, m_result.batches);
        producer->moveToThread(&producerThread);
        connect(&producerThread, &QThread::started, producer, &Producer::begin);
        connect(&producerThread, &QThread::finished, producer, &QObject::deleteLater);
        connect(producer, &Producer::batchDue, this, &StreamRun::takeBatch, Qt::QueuedConnection);
        producerThread.start();
    } else {
        // The application's own timer, firing at the flush interval, takes what has arrived.
        producerTimer.setTimerType(Qt::PreciseTimer);
        producerTimer.setInterval(std::max(1, int(m_intervalMs)));
        connect(&producerTimer, &QTimer::timeout, this, &StreamRun::deliverDueOnThisThread);
        producerTimer.start();
    }
    heartbeat.start(heartbeatMs);
    // The last batch arrives at the end of the stream; the timer that takes it may fire up to an
    // interval later.
    const int endMs = int(m_result.settings.seconds * 1000 + 2 * m_intervalMs);
    QTimer::singleShot(endMs, this, [&] {
        // What arrived but was never taken, the loop held up, counts as never painted.
        m_producing = false;
        producerTimer.stop();
        finishWhenDrained();
    });
    QTimer::singleShot(int(m_result.settings.seconds * 1000) + int(m_intervalMs) + drainMs, &m_loop,
                       &QEventLoop::quit);
    m_loop.exec();
    const double wallMs = nowMs();
    m_result.cpuShare = (processCpuMs() - cpuStart) / wallMs;
    producerThread.quit();
    producerThread.wait();
    heartbeat.stop();
    watch->setOnPaint({});
    if (!m_failure.isEmpty())
        throw EStreamError(
                QStringLiteral("%1, %2 : %3")
                        .arg(m_view.backend().name, streamWayKey(m_result.way), m_failure));

    m_result.painted = int(m_result.latencyMs.size()) - m_result.unchanged;
    const double shownMs = m_lastShownMs > 0 ? m_lastShownMs : wallMs;
    m_result.linesShownPerSecond = double(m_linesShown) / (shownMs / 1000);
    m_result.memoryAtEnd = residentMemory();
    m_result.linesAtEnd = m_control.scenarioWays().lineTotal();
    return m_result;
}

void StreamRun::deliverDueOnThisThread()
{
    // The batches that arrived while the loop was held up, in order, until the stream ends.
    const double end = m_result.settings.seconds * 1000 + 2 * m_intervalMs;
    while (m_next < m_result.batches && (m_next + 1) * m_intervalMs <= nowMs() && nowMs() < end) {
        takeBatch(m_next, (m_next + 1) * m_intervalMs);
        ++m_next;
    }
}

void StreamRun::takeBatch(int index, double arrivalMs)
{
    // Once the stream has ended, what is still queued was never taken.
    if (!m_producing)
        return;
    const int count = m_result.settings.linesPerBatch();
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        lines.append(m_source.at(m_sourceLine));
        m_sourceLine = (m_sourceLine + 1) % m_source.size();
    }
    const double begin = nowMs();
    // No exception may cross the event loop: the failure ends the stream, and run() reports it.
    try {
        append(lines);
    } catch (const Exception &e) {
        m_failure = e.message();
        m_producing = false;
        m_loop.quit();
        return;
    }
    ScenarioWays &ways = m_control.scenarioWays();
    if (m_result.settings.cap > 0 && !m_result.ownCap)
        ways.trimToLines(m_result.settings.cap);
    if (m_result.settings.follow)
        ways.scrollToEnd();
    m_result.handlingMs.push_back(nowMs() - begin);
    m_unpainted.push_back({arrivalMs, -1});
    // After the posted events its append caused, the paint it asked for among them.
    QTimer::singleShot(0, this, &StreamRun::noteHandled);
    Q_UNUSED(index);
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
    case StreamWay::Idiomatic:
        m_control.directWays().append(lines);
        break;
    }
}

void StreamRun::notePainted()
{
    m_paintCheckQueued = false;
    if (m_unpainted.empty())
        return;
    const double now = nowMs();
    m_lastPaintMs = now;
    for (const Pending &batch : m_unpainted)
        show(batch, now);
    m_unpainted.clear();
    if (m_result.settings.stopWhenBehind && m_late * 20 > m_result.batches) {
        m_producing = false;
        m_loop.quit();
        return;
    }
    finishWhenDrained();
}

void StreamRun::noteHandled()
{
    const double now = nowMs();
    for (Pending &batch : m_unpainted)
        if (batch.handledMs < 0)
            batch.handledMs = now;
}

// A batch that changed nothing the view shows (lines added below it, not followed) is never
// painted: it is shown once the loop has handled it, if no paint has come a frame later.
void StreamRun::showUnchanged()
{
    // A followed batch always moves what the view shows: however late its paint, it waits for it.
    if (m_result.settings.follow) {
        finishWhenDrained();
        return;
    }
    const double now = nowMs();
    while (!m_unpainted.empty() && m_unpainted.front().handledMs >= 0
           && now - m_unpainted.front().handledMs > frameMs) {
        show(m_unpainted.front(), m_unpainted.front().handledMs);
        ++m_result.unchanged;
        m_unpainted.pop_front();
    }
    finishWhenDrained();
}

void StreamRun::show(const Pending &batch, double shownMs)
{
    m_result.latencyMs.push_back(shownMs - batch.arrivalMs);
    m_linesShown += m_result.settings.linesPerBatch();
    m_lastShownMs = std::max(m_lastShownMs, shownMs);
    m_late += shownMs - batch.arrivalMs >= frameMs ? 1 : 0;
}

void StreamRun::beat()
{
    showUnchanged();
    const double now = nowMs();
    if (m_lastBeatMs > 0) {
        const double stall = now - m_lastBeatMs - heartbeatMs;
        m_result.stallsOverFrame += stall > frameMs ? 1 : 0;
        m_result.stallsOver100 += stall > 100 ? 1 : 0;
        m_result.longestStallMs = std::max(m_result.longestStallMs, stall);
    }
    m_lastBeatMs = now;
}

void StreamRun::finishWhenDrained()
{
    if (!m_producing && m_unpainted.empty())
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
    case StreamWay::Idiomatic:
        return QStringLiteral("idiomatique");
    }
    return {};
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
    case StreamWay::Idiomatic:
        return QStringLiteral("l'ajout le plus rapide du widget");
    }
    return {};
}

const std::vector<StreamWay> &allStreamWays()
{
    static const std::vector<StreamWay> ways{StreamWay::SevenRequests, StreamWay::AppendLine,
                                             StreamWay::AppendBatch, StreamWay::Idiomatic};
    return ways;
}

int StreamSettings::linesPerBatch() const
{
    return batch > 0 ? batch : std::max(1, int(std::lround(rate * flushMs / 1000)));
}

double StreamSettings::batchIntervalMs() const
{
    return 1000.0 * linesPerBatch() / rate;
}

double StreamResult::latencyPercentile(double p) const
{
    if (latencyMs.empty())
        return -1;
    std::vector<double> sorted = latencyMs;
    std::sort(sorted.begin(), sorted.end());
    const size_t rank = size_t(std::ceil(p / 100 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

bool StreamResult::keptUp() const
{
    return shown() == batches && latencyPercentile(95) >= 0 && latencyPercentile(95) < frameMs;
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
