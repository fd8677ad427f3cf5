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

// A size for people: "850 Ko", "12,5 Mo", "2,3 Go".
QString memorySizeText(qint64 bytes);
