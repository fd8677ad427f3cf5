#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class JsonLines;
class PersonWidget;
class ProbeWidget;
struct ProbeText;

// A log streaming into a probe's widget, as the benchmark's own views receive one: batches due at
// a rate on the monotonic clock, taken between two pumps of the toolkit's own loop, each appended
// in one call, trimmed to the cap and followed. The probe only stamps what happened; the benchmark
// turns those stamps into figures by the rules its own streams follow.

// A probe's widget as a log fills it, in its toolkit's loop: its paints and its pump are its
// PersonWidget's.
class StreamWidget
{
public:
    virtual ~StreamWidget() = default;

    // The text at the end, after what the widget holds, in one call: the widget's fastest append
    // of a batch. The text brings its own break before its first line when one is needed.
    virtual void appendAtEnd(const std::string &text) = 0;
    // Keeps at most lines lines through the widget's own cap, as QPlainTextEdit's
    // maximumBlockCount; false, and nothing done, where it has none: the stream then trims after
    // each batch, in the batch's handling.
    virtual bool setOwnLineCap(std::int64_t) { return false; }
    // Its first lines removed until it holds at most lines.
    virtual void trimToLines(std::int64_t lines) = 0;
    virtual std::int64_t lineTotal() = 0;
    virtual void scrollToEnd() = 0;
    virtual void clearText() = 0;
};

// What the benchmark asks of a stream, from the probe's command line:
//   --stream --text PATH --rate R --batch N --duration S --cap C [--follow]
// the same settings, and the same counts of batches, as its own streams.
struct ProbeStreamSettings
{
    double rate = 10000; // lines a second
    int batch = 200; // lines a batch
    double seconds = 2.5; // of the measured batches, after the warm-up
    int cap = 10000; // lines kept, 0 for all
    bool follow = false;

    double intervalMs() const;
    // Before the view holds its cap: produced, not measured.
    int warmupBatches() const;
    int measuredBatches() const;
};

// When each batch is due, and which are, on a clock the caller reads: batch i arrives at
// start + (i + 1) intervals, when the application's timer first finds it there.
class StreamSchedule
{
public:
    StreamSchedule(double startMs, double intervalMs, int batches);

    double arrivalMs(int index) const;
    // The batches due at nowMs and not yet taken, from the first of them; takes them.
    int takeDue(double nowMs);
    int taken() const { return m_taken; }
    bool finished() const { return m_taken >= m_batches; }
    // When the next batch is due; the last one's arrival once all are taken.
    double nextDueMs() const;

private:
    double m_startMs;
    double m_intervalMs;
    int m_batches;
    int m_taken = 0;
};

// What happened during a stream, each time on the monotonic clock in ms.
struct StreamStamps
{
    struct Batch
    {
        double arrivalMs;
        double beganMs;
        double endedMs;
    };
    double startMs = 0;
    double stoppedMs = 0; // the producer stopped: what came later was never taken
    std::vector<Batch> batches;
    std::vector<double> handledMs; // the loop's pump after one or more batches returned
    std::vector<double> paintsMs;
    std::vector<double> beatsMs; // the loop came back, at most a heartbeat apart
    // The core's own code between two pumps, outside the batches' handling, as pairs of its
    // begin and end, in order: the harness's share of a latency.
    std::vector<double> harnessMs;
    bool ownCap = false; // the widget's own cap kept the lines
    double cpuShare = 0; // of one core over the measured batches
    std::int64_t linesAtEnd = 0;
    std::int64_t memoryAtEnd = -1;
};

// Streams the text's lines, cycled, into the widget, cleared first.
StreamStamps runProbeStream(StreamWidget &stream, PersonWidget &loop, const ProbeText &text,
                            const ProbeStreamSettings &settings);
// The stamps as JSON lines, then the stream's last line.
void writeStreamStamps(const StreamStamps &stamps, std::FILE *out);

// A file opened as an application opens it, the widget's times in ms: -1 where not measured.
struct ProbeOpen
{
    double firstPaintMs = -1;
    double laidOutMs = -1;
    double endMs = -1;
    double clearMs = -1;
    double destroyMs = -1;
    std::int64_t memoryBytes = -1;
};

// The file's text loaded into the widget in one call, timed to its first paint, laid out, jumped
// to its end, cleared, loaded again and destroyed with its window; written as one JSON line.
// Takes the widget, to destroy it.
ProbeOpen openInProbe(std::unique_ptr<ProbeWidget> widget, const ProbeText &text);
void writeProbeOpen(const ProbeOpen &open, std::FILE *out);

// Resident memory, VmRSS from /proc/self/status, in bytes; -1 where unreadable.
std::int64_t residentBytes();
