/*
 * Reads this process's memory figures from Linux's /proc, opening the file afresh at each call.
 */
#include "memory.h"

#include <QFile>

namespace {

qint64 statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole field name match, not just its beginning.
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            const QByteArray value = line.mid(prefix.size()).trimmed(); // "1234 kB"
            bool ok = false;
            const qint64 kilobytes = value.left(value.indexOf(' ')).toLongLong(&ok);
            // "1234 kB" gives 1263616 bytes.
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

} // namespace

qint64 residentMemory()
{
    return statusField("VmRSS");
}

qint64 peakResidentMemory()
{
    return statusField("VmHWM");
}

bool resetPeakResidentMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes the kernel bring VmHWM down to the present resident size.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}
