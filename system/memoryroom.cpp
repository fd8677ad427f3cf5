/*
 * Estimates how many bytes the process can still take, and refuses work that would need more.
 * memoryRoom offers the system's available memory, the address space limit and the cgroup limits
 * in turn to keepLeast, which holds on to the tightest with its description. requireMemory
 * measures that room at each call and throws the text memoryRefusal builds from it. A negative
 * byte count means unknown throughout, so a source that cannot be read restricts nothing.
 */
#include "memoryroom.h"

#include "exception.h"

#include <QFile>
#include <QLocale>

#include <sys/resource.h>

namespace {

// A field of a /proc file of "Name:   1234 kB" lines, in bytes; -1 where it is not there.
qint64 kilobyteField(const QString &path, QByteArrayView name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The colon right after the name keeps a longer field with the same beginning from
        // matching.
        if (line.startsWith(name) && line.size() > name.size() && line[name.size()] == ':') {
            const QByteArray value = line.mid(name.size() + 1).trimmed();
            bool ok = false;
            // "MemAvailable:   2048 kB" is trimmed to "2048 kB", cut to "2048" and returned as
            // 2097152.
            const qint64 kilobytes = value.left(value.indexOf(' ')).toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

qint64 numberIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 value = file.readAll().trimmed().toLongLong(&ok); // "max" is no number
    return ok ? value : -1;
}

void keepLeast(MemoryRoom *room, qint64 bytes, const QString &limit)
{
    if (bytes < 0)
        return;
    // On a tie the limit offered first stays, with its description.
    if (room->bytes < 0 || bytes < room->bytes)
        *room = {bytes, limit};
}

void addressSpaceRoom(MemoryRoom *room)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const qint64 mapped = kilobyteField(QStringLiteral("/proc/self/status"), "VmSize");
    // Clamped at 0: a negative difference would read as unknown in keepLeast, and an exhausted
    // limit would then be ignored.
    if (mapped >= 0)
        keepLeast(room, qMax<qint64>(0, qint64(limit.rlim_cur) - mapped),
                  QStringLiteral("limite d'espace d'adressage de %1")
                          .arg(memorySizeText(qint64(limit.rlim_cur))));
}

// The process's cgroup and each above it: the tightest limit holds.
void cgroupRoom(MemoryRoom *room)
{
    QFile membership(QStringLiteral("/proc/self/cgroup"));
    if (!membership.open(QIODevice::ReadOnly))
        return;
    QString path;
    for (const QByteArray &line : membership.readAll().split('\n')) {
        // The "0::" line is that of the unified cgroup v2 hierarchy; lines of v1 controllers are
        // passed over.
        if (line.startsWith("0::"))
            path = QString::fromUtf8(line.mid(3).trimmed());
    }
    if (path.isEmpty())
        return;
    for (;;) {
        const QString folder = QStringLiteral("/sys/fs/cgroup") + (path == u"/" ? QString() : path);
        const qint64 max = numberIn(folder + QStringLiteral("/memory.max"));
        const qint64 current = numberIn(folder + QStringLiteral("/memory.current"));
        // A level without a numeric limit, or without these files, gives -1 and is skipped, but
        // the climb goes on.
        if (max >= 0 && current >= 0)
            keepLeast(room, qMax<qint64>(0, max - current),
                      QStringLiteral("limite mémoire du cgroup de %1").arg(memorySizeText(max)));
        if (path == u"/" || path.isEmpty())
            return;
        // Goes from "/a/b" to "/a", then to "/": the last slash of "/a" is at 0, and qMax keeps
        // that one character, so the root is looked at before the loop ends.
        path = path.left(qMax(1, int(path.lastIndexOf(u'/'))));
    }
}

} // namespace

MemoryRoom memoryRoom()
{
    MemoryRoom room;
    keepLeast(&room, kilobyteField(QStringLiteral("/proc/meminfo"), "MemAvailable"),
              QStringLiteral("mémoire disponible du système"));
    addressSpaceRoom(&room);
    cgroupRoom(&room);
    return room;
}

void requireMemory(qint64 needed, const QString &what)
{
    if (const QString refusal = memoryRefusal(needed, what, memoryRoom()); !refusal.isEmpty())
        throw EOutOfMemory(refusal);
}

QString memoryRefusal(qint64 needed, const QString &what, const MemoryRoom &room)
{
    if (memoryFits(needed, room))
        return {};
    // One arg call fills the four places at once, so a "%2" within what is not taken for a marker.
    return QStringLiteral("Mémoire insuffisante : %1 demanderait environ %2, et le processus n'a "
                          "plus que %3 (%4)")
            .arg(what, memorySizeText(needed), memorySizeText(room.bytes), room.limit);
}

bool memoryFits(qint64 needed, const MemoryRoom &room)
{
    // A quarter is added as margin: 800 bytes need a room of 1000.
    return room.bytes < 0 || needed + needed / 4 <= room.bytes;
}

QString memorySizeText(qint64 bytes)
{
    static const char *const units[] = {"octets", "Ko", "Mo", "Go", "To"};
    double value = double(bytes);
    int unit = 0;
    // Stopping at 4 keeps the index within units; larger sizes stay in "To".
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    const QLocale french(QLocale::French);
    // 1536 reads "1,5 Ko", while plain bytes and values from 100 up have no decimals.
    const int decimals = unit == 0 || value >= 100 ? 0 : 1;
    return french.toString(value, 'f', decimals) + u' ' + QLatin1StringView(units[unit]);
}
