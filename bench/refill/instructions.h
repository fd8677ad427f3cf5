#pragma once

#include <QString>
#include <QtGlobal>

// Instructions counted by callgrind inside each refill, when the benchmark runs under it for
// --counts: collection is off everywhere else, so that a count holds the refill and nothing of
// the harness. Counts do not move with the machine's speed or load.
namespace InstructionCount {

// The environment variable that names the folder of callgrind's dumps; set by the command that
// starts the benchmark under callgrind.
inline constexpr char dumpFolderVariable[] = "LENTEUR_CALLGRIND_DUMPS";

// Whether this process runs under callgrind with a dump folder, and so counts.
bool active();
// Whether it runs under any valgrind tool.
bool underValgrind();

// Counting starts from zero.
void start();
// Counting stops; the instructions since start(), or -1 when this process does not count.
// Throws EStreamError, in French, when callgrind's dump cannot be read: a run that counts
// nothing must not end as if it had.
qint64 take();

// The dump file's totals line read as a count; -1 when it has none.
qint64 totalsOf(const QByteArray &dump);

} // namespace InstructionCount
