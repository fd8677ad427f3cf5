#include "streamledger.h"

#include "stream.h"

#include <algorithm>

StreamLedger::StreamLedger(const Settings &settings) : m_settings(settings) { }

void StreamLedger::batchHandled(double arrivalMs, double beganMs, double endedMs)
{
    if (!m_producing)
        return;
    const bool measured = measuring();
    if (measured)
        m_handlingMs.push_back(endedMs - beganMs);
    m_pending.push_back({arrivalMs, -1, measured});
    if (++m_handled == m_settings.warmupBatches)
        m_measuredFromMs = endedMs;
}

void StreamLedger::loopHandled(double nowMs)
{
    for (Pending &batch : m_pending)
        if (batch.handledMs < 0)
            batch.handledMs = nowMs;
}

bool StreamLedger::paintEnded(double nowMs)
{
    if (m_pending.empty())
        return false;
    // Handled by the loop or not, a batch appended before the paint is in what it drew.
    for (const Pending &batch : m_pending)
        show(batch, nowMs);
    m_pending.clear();
    return true;
}

void StreamLedger::beat(double nowMs)
{
    showUnchanged(nowMs);
    // A stall while the view was filling up is the warm-up's, as its batches are.
    if (m_beaten && measuring() && m_lastBeatMs >= m_measuredFromMs) {
        const double stall = nowMs - m_lastBeatMs - m_settings.heartbeatMs;
        m_stallsOverFrame += stall > frameMs ? 1 : 0;
        m_stallsOver100 += stall > 100 ? 1 : 0;
        m_longestStallMs = std::max(m_longestStallMs, stall);
    }
    m_beaten = true;
    m_lastBeatMs = nowMs;
}

void StreamLedger::harnessRan(double beganMs, double endedMs)
{
    // A slot's dispatch, told as the time before it began, may reach back into the span before:
    // that time is counted once.
    if (!m_harness.empty())
        beganMs = std::max(beganMs, m_harness.back().endedMs);
    if (endedMs > beganMs)
        m_harness.push_back({beganMs, endedMs});
}

// A batch that changed nothing the view shows (lines added below it, not followed) is never
// painted: it is shown once the loop has handled it, if no paint has come a frame later.
void StreamLedger::showUnchanged(double nowMs)
{
    // A followed batch always moves what the view shows: however late its paint, it waits for it.
    if (m_settings.follow)
        return;
    while (!m_pending.empty() && m_pending.front().handledMs >= 0
           && nowMs - m_pending.front().handledMs > frameMs) {
        show(m_pending.front(), m_pending.front().handledMs);
        m_unchanged += m_pending.front().measured ? 1 : 0;
        m_pending.pop_front();
    }
}

void StreamLedger::show(const Pending &batch, double shownMs)
{
    if (!batch.measured)
        return;
    m_shown.push_back({batch.arrivalMs, shownMs});
    m_linesShown += m_settings.linesPerBatch;
    m_lastShownMs = std::max(m_lastShownMs, shownMs);
    m_late += shownMs - batch.arrivalMs >= frameMs ? 1 : 0;
}

// The harness's spans are in order and do not overlap: those a window holds lie between two
// bounds found by bisection, the two at its edges cut to it.
double StreamLedger::harnessWithin(const Window &window) const
{
    const auto first = std::upper_bound(
            m_harness.begin(), m_harness.end(), window.fromMs,
            [](double from, const Span &span) { return from < span.endedMs; });
    const auto last = std::lower_bound(
            first, m_harness.end(), window.toMs,
            [](const Span &span, double to) { return span.beganMs < to; });
    double within = 0;
    for (auto span = first; span != last; ++span)
        within += std::min(span->endedMs, window.toMs) - std::max(span->beganMs, window.fromMs);
    return within;
}

void StreamLedger::writeTo(StreamResult *result, double endMs) const
{
    result->latencyMs.clear();
    result->harnessMsMax = -1;
    result->harnessShareMax = -1;
    result->harnessShareTotal = -1;
    double harnessTotal = 0;
    double latencyTotal = 0;
    for (const Window &window : m_shown) {
        const double latency = window.toMs - window.fromMs;
        result->latencyMs.push_back(latency);
        const double harness = harnessWithin(window);
        result->harnessMsMax = std::max(result->harnessMsMax, harness);
        if (latency > 0)
            result->harnessShareMax = std::max(result->harnessShareMax, harness / latency);
        harnessTotal += harness;
        latencyTotal += latency;
    }
    if (latencyTotal > 0)
        result->harnessShareTotal = harnessTotal / latencyTotal;
    result->handlingMs = m_handlingMs;
    result->unchanged = m_unchanged;
    result->painted = int(m_shown.size()) - m_unchanged;
    result->stallsOverFrame = m_stallsOverFrame;
    result->stallsOver100 = m_stallsOver100;
    result->longestStallMs = m_longestStallMs;
    result->warmupBatches = m_settings.warmupBatches;
    result->warmupMs = measuring() ? m_measuredFromMs : -1;
    const double shownMs = (m_lastShownMs > 0 ? m_lastShownMs : endMs) - m_measuredFromMs;
    result->linesShownPerSecond = shownMs > 0 ? double(m_linesShown) / (shownMs / 1000) : 0;
}
