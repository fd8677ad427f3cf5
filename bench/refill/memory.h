#pragma once

#include <QtGlobal>

// The process's resident memory, from /proc/self/status, in bytes; -1 where it cannot be read.
qint64 residentMemory();
qint64 peakResidentMemory();
// Starts the peak over from the present; false where the system does not allow it.
bool resetPeakResidentMemory();
