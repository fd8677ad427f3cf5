#pragma once

#include "memorycost.h"
#include "memoryroom.h"
#include "scenario.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What a scenario's settings ask of the process and of the clock, worked out from the products of
// its options before any text or batch is built: a line length times a batch, a rate times a
// duration, a batch over a rate, each at every value of the parameter scanned. A batch of lines
// ten million characters long, a view without a cap at ten million lines a second, or one batch
// every eleven days would otherwise be found out only once the memory ran out or the days went
// by.

// A widget a scenario plays, with what its text costs it.
struct ScenarioWidget
{
    QString name;
    MemoryCost cost;
};

// Why a scenario may not run, in French; empty where it may.
struct ScenarioRefusal
{
    QString message;
    bool memory = false; // the memory it would need, rather than its time or its text

    bool refused() const { return !message.isEmpty(); }
};

// The longest a stream may produce for, its warm-up as its measured phase: an hour, the longest
// --duration takes.
inline constexpr double longestProducingSeconds = 3600;

// The scenario on these widgets of this process, one after the other, each view keeping the last
// text it was given until the run ends, and on probes processes of their own: refused where a
// batch would arrive less often than once in the stream's duration, where its warm-up would take
// more than an hour, where a stream has no text to cycle, or where what it builds would not fit
// in the room (the text's lines, a batch and its joined text, the view's text at its cap, or all
// of it without one, and the figures kept of each batch), by the rule that refuses a load.
ScenarioRefusal scenarioRefusal(const ScenarioSettings &settings, const QByteArray &text,
                                const std::vector<ScenarioWidget> &widgets, int probes,
                                const MemoryRoom &room);

// What a probe's widget is taken to cost, never measured in this process: the most any widget
// measured here costs, for each byte, each paragraph and each byte of a long run.
MemoryCost probeMemoryCost();
