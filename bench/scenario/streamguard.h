#pragma once

#include "memorycost.h"
#include "memoryroom.h"

#include <QString>

#include <deque>
#include <limits>

// What a stream holds in memory as it grows, held against the room the process had as it began,
// by the rule that guards a load: the view's text, trimmed to the cap or growing without one, the
// batch being appended, and the batches a producer queued behind it. A stream that a widget
// cannot follow piles its batches up, and a view without a cap grows until the toolkit fails an
// allocation, or, as Qt's text document does past 2^31 characters, ends the process: the stream
// stops before, and keeps what it measured. It reads no clock and no memory, so that a test
// drives it with sizes of its own.
class StreamGuard
{
public:
    struct Settings
    {
        QString widget; // as a developer knows it, for the refusal
        MemoryCost cost; // of the widget's text, as measured on it
        MemoryRoom room; // as the stream began, its view emptied
        qint64 textLimit = std::numeric_limits<int>::max(); // characters the view holds at most
        int cap = 0; // lines kept, 0 for all
    };

    explicit StreamGuard(const Settings &settings);

    // Why a batch of lines holding characters in all, breaks left out, may not be appended with
    // queued more of its size waiting behind it, in French; empty where it fits.
    QString refusal(int lines, qint64 characters, qint64 queued) const;
    // The batch was appended, and the view then trimmed to the cap.
    void appended(int lines, qint64 characters);
    // How many batches of that size may still wait behind the next one before refusal() says no:
    // a producer on another thread stops queueing there. 0 where the next would not fit itself.
    qint64 queueRoom(int lines, qint64 characters) const;

    qint64 keptLines() const;
    qint64 keptCharacters() const;
    // The view's text, the batch being appended and those queued behind it.
    qint64 heldBytes(int lines, qint64 characters, qint64 queued) const;

private:
    struct Batch
    {
        qint64 lines;
        qint64 characters;
    };

    Settings m_settings;
    std::deque<Batch> m_batches; // in the view, the oldest first, the first maybe partly trimmed
    qint64 m_lines = 0; // of those batches
    qint64 m_characters = 0;
};

// What a batch costs the process before the widget has it: its lines, each a string of UTF-16
// characters in a list, as an application's worker queues them.
qint64 queuedBatchBytes(qint64 lines, qint64 characters);
// As it is appended: the batch, and its text joined for the widget's one call.
qint64 appendedBatchBytes(qint64 lines, qint64 characters);
// What the widget spends on lines holding characters, each with its break.
qint64 viewTextBytes(const MemoryCost &cost, qint64 lines, qint64 characters);
