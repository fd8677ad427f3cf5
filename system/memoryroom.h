#pragma once

#include <QString>

// What the process may still allocate, and the limit that decides it: the least of what its
// address-space limit (ulimit -v) leaves of it, what its cgroup's memory limit leaves, and the
// memory the system says is available. bytes is -1 where no limit can be read.
struct MemoryRoom
{
    qint64 bytes = -1;
    QString limit; // which, in French, for a message
};

MemoryRoom memoryRoom();

// Throws EOutOfMemory, "Mémoire insuffisante" with the sizes, when what is named (« ce fichier de
// 4 Go », say) would need more than a quarter beyond the room left: the estimate's margin.
void requireMemory(qint64 needed, const QString &what);
// The same refusal against a room read before, for what grows as it runs (a stream) or is
// checked ahead of it: "Mémoire insuffisante" with the sizes, or empty where needed fits, or
// where no limit could be read.
QString memoryRefusal(qint64 needed, const QString &what, const MemoryRoom &room);
// Whether needed, and the quarter beyond it the estimate's margin asks, fits in the room; true
// where no limit could be read.
bool memoryFits(qint64 needed, const MemoryRoom &room);

// A size for people: "850 Ko", "12,5 Mo", "2,3 Go".
QString memorySizeText(qint64 bytes);
