/*
 * Records inputs, paints and screen changes as they are told, and does its matching when asked.
 * The questions work on freshly sorted copies, so the records stay as told and more can follow.
 * latencies() finds by binary search the first paint and the first change at or after each input;
 * frameIntervalsMs() and spanMs() both read countedChanges(), and so cover the same frames.
 */
#include "inputledger.h"

#include <algorithm>

namespace {

// The first of times sorted by client time at or after clientMs, or end.
template<typename It, typename ClientMs>
It firstAtOrAfter(It begin, It end, double clientMs, ClientMs clientOf)
{
    return std::lower_bound(begin, end, clientMs,
                            [&](const auto &item, double ms) { return clientOf(item) < ms; });
}

} // namespace

void InputLedger::inputSent(double clientMs, double serverMs)
{
    m_inputs.push_back({clientMs, serverMs});
}

void InputLedger::paintEnded(double clientMs)
{
    m_paints.push_back(clientMs);
}

void InputLedger::screenChanged(double clientMs, double serverMs)
{
    // Judged by the order of the calls, not by clientMs. The change is recorded even so;
    // countedChanges() drops it if its time is before the first input's.
    if (m_inputs.empty())
        ++m_unprompted;
    m_changes.push_back({clientMs, serverMs});
}

std::vector<InputLedger::Latency> InputLedger::latencies() const
{
    const std::vector<Input> inputs = sortedInputs();
    const std::vector<double> paints = sortedPaints();
    const std::vector<Change> changes = sortedChanges();
    const auto changeMs = [](const Change &change) { return change.clientMs; };
    const auto paintMs = [](double ms) { return ms; };

    std::vector<Latency> result;
    result.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input &input = inputs[i];
        Latency latency;
        double answerMs = -1;
        const auto paint = firstAtOrAfter(paints.begin(), paints.end(), input.clientMs, paintMs);
        if (paint != paints.end()) {
            latency.toPaintMs = *paint - input.clientMs;
            answerMs = *paint;
        }
        const auto change = firstAtOrAfter(changes.begin(), changes.end(), input.clientMs,
                                           changeMs);
        if (change != changes.end()) {
            latency.toScreenMs = change->clientMs - input.clientMs;
            if (change->serverMs >= 0 && input.serverMs >= 0)
                latency.toScreenServerMs = change->serverMs - input.serverMs;
            // A change outranks the paint in deciding folded, even where the paint came earlier.
            answerMs = change->clientMs;
        }
        // Several inputs can share one answer: with inputs at 0 and 10 and one change at 16, the
        // first gets 16 ms and is folded, as 16 >= 10; the second gets 6 ms and, being the last,
        // is not.
        latency.folded = answerMs >= 0 && i + 1 < inputs.size()
                && answerMs >= inputs[i + 1].clientMs;
        result.push_back(latency);
    }
    return result;
}

std::vector<double> InputLedger::frameIntervalsMs() const
{
    const std::vector<Change> counted = countedChanges();
    std::vector<double> intervals;
    if (counted.empty())
        return intervals;
    // A counted change implies an input, so front() has one to give.
    double previousMs = sortedInputs().front().clientMs;
    for (const Change &change : counted) {
        intervals.push_back(change.clientMs - previousMs);
        previousMs = change.clientMs;
    }
    return intervals;
}

double InputLedger::spanMs() const
{
    const std::vector<Change> counted = countedChanges();
    if (counted.empty())
        return -1;
    return counted.back().clientMs - sortedInputs().front().clientMs;
}

std::vector<InputLedger::Input> InputLedger::sortedInputs() const
{
    std::vector<Input> inputs = m_inputs;
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const Input &a, const Input &b) { return a.clientMs < b.clientMs; });
    return inputs;
}

std::vector<double> InputLedger::sortedPaints() const
{
    std::vector<double> paints = m_paints;
    std::sort(paints.begin(), paints.end());
    return paints;
}

std::vector<InputLedger::Change> InputLedger::sortedChanges() const
{
    std::vector<Change> changes = m_changes;
    // Equal times keep the order they were told in, so the first told of two such changes answers,
    // with its own server time.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change &a, const Change &b) { return a.clientMs < b.clientMs; });
    return changes;
}

std::vector<InputLedger::Change> InputLedger::countedChanges() const
{
    if (m_inputs.empty())
        return {};
    const std::vector<Input> inputs = sortedInputs();
    std::vector<Change> changes = sortedChanges();
    const auto changeMs = [](const Change &change) { return change.clientMs; };
    const auto first = firstAtOrAfter(changes.begin(), changes.end(), inputs.front().clientMs,
                                      changeMs);
    // With inputs at 0 and 10 and changes at 5, 16 and 30, this finds 16 and the range kept is 5
    // and 16: intervals of 5 and 11 ms, a span of 16.
    auto last = firstAtOrAfter(changes.begin(), changes.end(), inputs.back().clientMs, changeMs);
    if (last != changes.end())
        ++last; // the last input's answer is the last frame counted
    return std::vector<Change>(first, std::max(first, last));
}
