#include "probestream.h"

#include "jsonlines.h"
#include "personserve.h"
#include "proberun.h"
#include "probetext.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>

namespace {

// How long the view may take, once the producer stops, to paint what it was given.
constexpr double drainMs = 10000;
// A batch that moved nothing the view shows is never painted: once the loop has handled the last
// one, this long without a paint ends the drain.
constexpr double unchangedMs = 100;
// The loop's heartbeat: a stamp each time it comes back, at most this often.
constexpr double heartbeatMs = 5;
// The longest a pump runs while the stream waits for its next batch.
constexpr double pumpMs = 5;
constexpr double paintDeadlineMs = 60000;

double processCpuMs()
{
    timespec time{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// Each batch's text made before the clock starts, as an application has the lines at hand: the
// text's lines cycled, a break before each but the very first.
std::vector<std::string> batchTexts(const ProbeText &text, int batches, int lines)
{
    const std::vector<std::string> source
            = text.lines.empty() ? std::vector<std::string>{std::string()} : text.lines;
    std::vector<std::string> texts;
    texts.reserve(size_t(batches));
    size_t line = 0;
    for (int i = 0; i < batches; ++i) {
        std::string batch;
        for (int j = 0; j < lines; ++j) {
            if (i > 0 || j > 0)
                batch += '\n';
            batch += source[line];
            line = (line + 1) % source.size();
        }
        texts.push_back(std::move(batch));
    }
    return texts;
}

std::string numbers(const std::vector<double> &values)
{
    std::string list;
    for (const double value : values)
        list.append(list.empty() ? "" : ",").append(JsonLines::number(value));
    return "[" + list + "]";
}

void writeLine(std::FILE *out, const std::string &line)
{
    std::fputs((line + "\n").c_str(), out);
}

// Pumps the loop until a paint beyond those counted has ended; false at the deadline.
bool waitForPaint(PersonWidget &loop, const int &paints)
{
    const int before = paints;
    const double deadline = personClockMs() + paintDeadlineMs;
    while (paints == before && personClockMs() < deadline)
        loop.pump(pumpMs);
    return paints > before;
}

} // namespace

double ProbeStreamSettings::intervalMs() const
{
    return 1000.0 * batch / rate;
}

int ProbeStreamSettings::warmupBatches() const
{
    // The batch that finds the view holding cap lines is the first to trim, and the first measured.
    return cap > 0 ? int((std::int64_t(cap) + batch - 1) / batch) : 0;
}

int ProbeStreamSettings::measuredBatches() const
{
    return std::max(1, int(std::floor(seconds * 1000 / intervalMs())));
}

StreamSchedule::StreamSchedule(double startMs, double intervalMs, int batches)
    : m_startMs(startMs), m_intervalMs(intervalMs), m_batches(batches)
{
}

double StreamSchedule::arrivalMs(int index) const
{
    return m_startMs + (index + 1) * m_intervalMs;
}

int StreamSchedule::takeDue(double nowMs)
{
    const int first = m_taken;
    while (m_taken < m_batches && arrivalMs(m_taken) <= nowMs)
        ++m_taken;
    return m_taken - first;
}

double StreamSchedule::nextDueMs() const
{
    return arrivalMs(std::min(m_taken, m_batches - 1));
}

StreamStamps runProbeStream(StreamWidget &stream, PersonWidget &loop, const ProbeText &text,
                            const ProbeStreamSettings &settings)
{
    const int warmup = settings.warmupBatches();
    const int batches = warmup + settings.measuredBatches();
    const std::vector<std::string> texts = batchTexts(text, batches, settings.batch);
    StreamStamps stamps;
    stream.clearText();
    stamps.ownCap = settings.cap > 0 && stream.setOwnLineCap(settings.cap);
    loop.pump(0);
    loop.setPaintEnded([&stamps] { stamps.paintsMs.push_back(personClockMs()); });

    stamps.startMs = personClockMs();
    double cpuFromMs = processCpuMs();
    double wallFromMs = stamps.startMs;
    StreamSchedule schedule(stamps.startMs, settings.intervalMs(), batches);
    // The last batch is taken up to an interval after it arrives, as the benchmark's own timer may.
    const double stopMs = schedule.arrivalMs(batches - 1) + 2 * settings.intervalMs();
    bool handlePending = false;
    double lastBeatMs = stamps.startMs;
    stamps.beatsMs.push_back(lastBeatMs);
    double spanBegin = stamps.startMs;
    const auto harnessUntil = [&stamps, &spanBegin](double endMs) {
        stamps.harnessMs.push_back(spanBegin);
        stamps.harnessMs.push_back(endMs);
    };
    for (;;) {
        const double now = personClockMs();
        spanBegin = now;
        if (handlePending) {
            stamps.handledMs.push_back(now);
            handlePending = false;
        }
        if (now - lastBeatMs >= heartbeatMs) {
            stamps.beatsMs.push_back(now);
            lastBeatMs = now;
        }
        if (now >= stopMs)
            break;
        const int first = schedule.taken();
        const int due = schedule.takeDue(now);
        for (int i = first; i < first + due; ++i) {
            const double began = personClockMs();
            harnessUntil(began);
            stream.appendAtEnd(texts[size_t(i)]);
            if (settings.cap > 0 && !stamps.ownCap)
                stream.trimToLines(settings.cap);
            if (settings.follow)
                stream.scrollToEnd();
            const double ended = personClockMs();
            stamps.batches.push_back({schedule.arrivalMs(i), began, ended});
            if (i + 1 == warmup) {
                cpuFromMs = processCpuMs();
                wallFromMs = ended;
            }
            handlePending = true;
            spanBegin = personClockMs();
        }
        const double beforePump = personClockMs();
        const double wait = (schedule.finished() ? stopMs : schedule.nextDueMs()) - beforePump;
        harnessUntil(beforePump);
        loop.pump(std::clamp(wait, 0.0, pumpMs));
    }
    stamps.stoppedMs = personClockMs();
    // The drain: until a paint after the last batch, or, where it changed nothing shown, a while
    // after the loop handled it.
    const double lastEnded = stamps.batches.empty() ? stamps.startMs : stamps.batches.back().endedMs;
    const double drainEnd = stamps.stoppedMs + drainMs;
    for (;;) {
        const double now = personClockMs();
        if (now - lastBeatMs >= heartbeatMs) {
            stamps.beatsMs.push_back(now);
            lastBeatMs = now;
        }
        const bool painted = !stamps.paintsMs.empty() && stamps.paintsMs.back() >= lastEnded;
        if (painted || now >= drainEnd
            || (!settings.follow && now - stamps.stoppedMs >= unchangedMs))
            break;
        loop.pump(pumpMs);
    }
    const double wallMs = personClockMs();
    stamps.cpuShare = (processCpuMs() - cpuFromMs) / std::max(1.0, wallMs - wallFromMs);
    loop.setPaintEnded({});
    stamps.linesAtEnd = stream.lineTotal();
    stamps.memoryAtEnd = residentBytes();
    // The next stream, or the opening, starts uncapped.
    if (stamps.ownCap)
        stream.setOwnLineCap(0);
    return stamps;
}

void writeStreamStamps(const StreamStamps &stamps, std::FILE *out)
{
    writeLine(out, "{\"stream\":{\"start\":" + JsonLines::number(stamps.startMs) + ",\"stopped\":"
                      + JsonLines::number(stamps.stoppedMs) + "}}");
    for (const StreamStamps::Batch &batch : stamps.batches)
        writeLine(out, "{\"batch\":[" + JsonLines::number(batch.arrivalMs) + ","
                          + JsonLines::number(batch.beganMs) + ","
                          + JsonLines::number(batch.endedMs) + "]}");
    writeLine(out, "{\"handled\":" + numbers(stamps.handledMs) + "}");
    writeLine(out, "{\"paints\":" + numbers(stamps.paintsMs) + "}");
    writeLine(out, "{\"beats\":" + numbers(stamps.beatsMs) + "}");
    writeLine(out, "{\"harness\":" + numbers(stamps.harnessMs) + "}");
    writeLine(out, "{\"end\":{\"own_cap\":" + std::string(stamps.ownCap ? "true" : "false")
                      + ",\"cpu_share\":" + JsonLines::number(stamps.cpuShare)
                      + ",\"lines\":" + std::to_string(stamps.linesAtEnd)
                      + ",\"memory\":" + std::to_string(stamps.memoryAtEnd) + "}}");
    std::fflush(out);
}

ProbeOpen openInProbe(std::unique_ptr<ProbeWidget> widget, const ProbeText &text)
{
    ProbeOpen open;
    PersonWidget &loop = *widget->person();
    StreamWidget &view = *widget->stream();
    int paints = 0;
    double firstPaint = -1;
    loop.setPaintEnded([&] {
        ++paints;
        if (firstPaint < 0)
            firstPaint = personClockMs();
    });
    view.clearText();
    loop.pump(0);
    const std::int64_t emptyMemory = residentBytes();
    const int before = paints;
    firstPaint = -1;
    const double start = personClockMs();
    // The widget's own one-call load, shown: its first paint may come within it.
    widget->load(text);
    if (paints > before || waitForPaint(loop, paints))
        open.firstPaintMs = firstPaint - start;
    if (!widget->laysOutWhenShown())
        widget->layOut();
    open.laidOutMs = personClockMs() - start;
    const double jump = personClockMs();
    view.scrollToEnd();
    if (waitForPaint(loop, paints))
        open.endMs = personClockMs() - jump;
    open.memoryBytes = residentBytes() - emptyMemory;
    const double clear = personClockMs();
    view.clearText();
    loop.pump(0);
    open.clearMs = personClockMs() - clear;
    // Closed as an application closes a file it shows: the widget, and its window, destroyed with
    // the text in it.
    widget->load(text);
    if (!widget->laysOutWhenShown())
        widget->layOut();
    loop.setPaintEnded({});
    const double destroy = personClockMs();
    widget.reset();
    open.destroyMs = personClockMs() - destroy;
    return open;
}

void writeProbeOpen(const ProbeOpen &open, std::FILE *out)
{
    writeLine(out, "{\"open\":{\"first_paint\":" + JsonLines::number(open.firstPaintMs)
                      + ",\"laid_out\":" + JsonLines::number(open.laidOutMs)
                      + ",\"end\":" + JsonLines::number(open.endMs)
                      + ",\"clear\":" + JsonLines::number(open.clearMs)
                      + ",\"destroy\":" + JsonLines::number(open.destroyMs)
                      + ",\"memory\":" + std::to_string(open.memoryBytes) + "}}");
    std::fflush(out);
}

std::int64_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            std::int64_t kilobytes = -1;
            status >> kilobytes;
            return kilobytes < 0 ? -1 : kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}
