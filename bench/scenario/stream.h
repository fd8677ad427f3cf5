#pragma once

#include "latencyspread.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

class BenchView;

// Lines streaming into a view as a log or a console receives them: a producer delivers them at a
// rate, in batches, and the application appends each batch as it arrives, as its timer or its
// worker's signal hands it over, while the event loop goes on. What the user sees is measured:
// each batch's latency from its arrival until the view has painted it, the stalls of the event
// loop, and what it all costs the process.

// How a batch goes into the widget.
enum class StreamWay {
    SevenRequests, // each line through the program's requests, as the line list's Add does it
    AppendLine, // each line through the widget's own append of a line
    AppendBatch, // the batch's text in one append
    // The fastest append the widget's API offers: the refill's direct append, under its key.
    DirectAppend,
};

QString streamWayKey(StreamWay way);
// The way a key names; an old key of a way renamed since names it too, and sets oldName. Null when
// no way has that key.
std::optional<StreamWay> streamWayOfKey(const QString &key, bool *oldName = nullptr);
// The key the way had before it took the refill's, for the command lines and files of then;
// empty for a way never renamed.
QString oldStreamWayKey(StreamWay way);
QString streamWayName(StreamWay way);
const std::vector<StreamWay> &allStreamWays();

// The defaults measure a log view at its steady state, capped and trimming, with batches enough for
// a 99th percentile, and keep the default run of every way on the default widgets, three rounds,
// within minutes on two cores: 200 lines every 20 ms, a second to fill the cap, then 125 batches.
struct StreamSettings
{
    double rate = 10000; // lines a second
    int batch = 0; // lines a batch; 0: as many as arrive in flushMs
    double flushMs = 20; // the application's timer, where batch is 0
    bool threadProducer = false; // from a worker thread through queued signals
    double seconds = 2.5; // of producing once the warm-up is over: the measured phase
    int cap = 10000; // lines kept, 0 for all
    bool follow = false; // scrolled to the end after each batch
    bool wrap = true;
    bool monospace = false;
    // Highlighting turned on or off; unset, the widget keeps its own (off, but for a view set up
    // for a language, such as GtkSourceView 5, C).
    std::optional<bool> highlight;
    // Ends the stream as soon as it cannot keep up any more (more than one batch in twenty
    // painted a frame late), as the search for a sustained rate needs to know and no more.
    bool stopWhenBehind = false;

    int linesPerBatch() const;
    double batchIntervalMs() const;
    // The batches appended before the view holds cap lines, and so before it trims: a log that
    // has not yet reached its cap costs less than one that has, and is not what a user meets for
    // long. They are produced at the rate like the others, but not measured; 0 without a cap.
    int warmupBatches() const;
    // The batches measured, produced over seconds once the warm-up is over; at least one.
    int measuredBatches() const;
};

class ScenarioWays;

// Gives the view the settings' wrapping, font and highlighting, as a stream, an opening and a
// person's scenario each set them before the text comes: whether the widget highlights where
// highlighting was asked for or against, unset where it keeps its own.
std::optional<bool> applyViewSettings(ScenarioWays &ways, const StreamSettings &settings);

// Of one stream on one widget in one way.
struct StreamResult
{
    QString widget;
    QString axisValue; // of the parameter scanned, empty where none was
    int round = 0;
    StreamWay way = StreamWay::AppendBatch;
    StreamSettings settings;
    bool ownCap = false; // the widget's own cap kept the lines, not trimming after each batch
    // Whether the widget highlighted, where highlighting was asked for or against; unset where the
    // widget kept its own.
    std::optional<bool> highlighted;
    int batches = 0; // produced once the warm-up was over, and measured
    int painted = 0; // of those, painted before the drain ended
    // Of those, shown without a paint: they changed nothing the view shows (lines added below
    // it, not followed), and were shown once the event loop had handled them.
    int unchanged = 0;
    // Of each batch shown, from its arrival to the end of the paint that showed it, or, for one
    // that changed nothing the view shows, to the moment the event loop had handled it.
    std::vector<double> latencyMs;
    std::vector<double> handlingMs; // of each batch, its append, cap and follow
    int stallsOverFrame = 0; // event-loop stalls longer than a frame, 16.7 ms
    int stallsOver100 = 0;
    double longestStallMs = 0;
    // The harness's own time, its heartbeat, its paint watch, its zero timers and its
    // bookkeeping, within a shown batch's latency: the most within any one, and the largest share
    // of one it took; -1 when none was shown.
    double harnessMsMax = -1;
    double harnessShareMax = -1;
    // Of all the shown batches' latencies together, the share the harness took: what it costs a
    // latency as a rule, where the largest share is what it cost the unluckiest batch.
    double harnessShareTotal = -1;
    double cpuShare = 0; // of one core, the producer's thread included, over the stream
    double linesShownPerSecond = 0;
    qint64 memoryAtEnd = -1;
    qint64 linesAtEnd = 0;
    // The batches before the view held its cap, left out of every figure above, and the time
    // from the stream's start until the last of them was appended; -1 where the stream ended
    // before that.
    int warmupBatches = 0;
    double warmupMs = 0;
    // Why the stream stopped before its end, in French, what it had measured kept: the memory its
    // view and its queued batches would have needed; empty where it ran to its end.
    QString stopped;

    int shown() const { return painted + unchanged; }
    // Nearest-rank percentile of the shown batches' latencies; -1 when none was shown.
    double latencyPercentile(double p) const;
    // The shown batches' latencies as a report prints them, each percentile only from samples
    // enough to tell it.
    LatencySpread latencySpread() const { return ::latencySpread(latencyMs); }
    // Within one frame at the 95th percentile, every batch shown.
    bool keptUp() const;
};

// Streams lines cycled from source into the view, cleared first, with its settings applied.
StreamResult runStream(BenchView &view, const QStringList &source, StreamWay way,
                       const StreamSettings &settings);

// The highest rate at which the way keeps up for the whole stream, from 100 lines a second
// doubled until it does not, then bisected on a log scale between the last rate that kept up and
// the first that did not; each try streams for settings.seconds after its warm-up (cap / rate
// seconds, so that a large cap makes the low rates' tries long), and stops once it falls behind.
// 0 when even 100 does not keep up.
double findSustainedRate(BenchView &view, const QStringList &source, StreamWay way,
                         StreamSettings settings, int bisections = 5);

inline constexpr double frameMs = 1000.0 / 60;
