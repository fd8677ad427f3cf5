#pragma once

#include <deque>
#include <vector>

struct StreamResult;

// Turns what happened during a stream, told to it with the time it happened, into the stream's
// figures, by the same rules whatever clock told it: latencies, handling times, batches painted,
// shown without a paint or never shown, the event loop's stalls, and the harness's own time
// within each latency. It reads no clock, so that a test can drive it on one it advances itself.
class StreamLedger
{
public:
    struct Settings
    {
        int linesPerBatch = 1;
        int batches = 1; // to be measured, against which falling behind is judged
        // Produced first, before the view holds its cap: shown like the others, in no figure.
        int warmupBatches = 0;
        bool follow = false;
        double heartbeatMs = 5;
    };

    explicit StreamLedger(const Settings &settings);

    // A batch that arrived at arrivalMs was appended, trimmed to the cap and followed between
    // beganMs and endedMs; told in the order they were produced, the first warmupBatches are the
    // warm-up's. Once the producer has stopped, none is taken any more.
    void batchHandled(double arrivalMs, double beganMs, double endedMs);
    // The event loop has handled what the batches appended so far posted.
    void loopHandled(double nowMs);
    // A paint of the view has ended: every batch appended is on the screen. False where none was
    // waiting for it.
    bool paintEnded(double nowMs);
    void beat(double nowMs);
    // The harness's own code ran from beganMs to endedMs, on the thread that paints; told in the
    // order the spans end.
    void harnessRan(double beganMs, double endedMs);
    void stopProducing() { m_producing = false; }

    bool producing() const { return m_producing; }
    // The producer has stopped, and every batch it gave has been shown.
    bool drained() const { return !m_producing && m_pending.empty(); }
    // The warm-up is over: the view holds its cap, and what happens from now on is measured, the
    // event loop's stalls from measuredFromMs, when the warm-up's last batch had been appended.
    bool measuring() const { return m_handled >= m_settings.warmupBatches; }
    double measuredFromMs() const { return m_measuredFromMs; }
    // More than one measured batch in twenty was shown a frame or more after it arrived.
    bool behind() const { return m_late * 20 > m_settings.batches; }
    int late() const { return m_late; }
    // Of the measured batches.
    long long linesShown() const { return m_linesShown; }
    double lastShownMs() const { return m_lastShownMs; }

    // The figures of the measured batches, those still pending never shown; lines shown a second
    // are counted from the warm-up's end to the last batch shown, or to endMs where none was.
    void writeTo(StreamResult *result, double endMs) const;

private:
    struct Pending
    {
        double arrivalMs;
        double handledMs; // by the event loop; -1 until then
        bool measured;
    };
    // From a batch's arrival to the moment it was shown.
    struct Window
    {
        double fromMs;
        double toMs;
    };
    struct Span
    {
        double beganMs;
        double endedMs;
    };

    void showUnchanged(double nowMs);
    void show(const Pending &batch, double shownMs);
    double harnessWithin(const Window &window) const;

    Settings m_settings;
    bool m_producing = true;
    std::deque<Pending> m_pending; // appended and not yet shown
    std::vector<Window> m_shown;
    std::vector<double> m_handlingMs;
    std::vector<Span> m_harness;
    int m_handled = 0; // batches, the warm-up's included
    double m_measuredFromMs = 0;
    int m_unchanged = 0;
    int m_late = 0;
    long long m_linesShown = 0;
    double m_lastShownMs = 0;
    bool m_beaten = false;
    double m_lastBeatMs = 0;
    int m_stallsOverFrame = 0;
    int m_stallsOver100 = 0;
    double m_longestStallMs = 0;
};
