/*
 * Counts the instructions of one stretch of code by steering callgrind with client requests, then
 * reading the total from the dump file it writes. start() and take() must alternate, because both
 * flip the same collection switch, and collection must be off before start(). When active() is
 * false neither touches callgrind.
 */
#include "instructions.h"

#include "exception.h"

#include <QDir>
#include <QFile>

#include <valgrind/callgrind.h>

namespace InstructionCount {

namespace {

int dumps = 0;

QString dumpFolder()
{
    return qEnvironmentVariable(dumpFolderVariable);
}

} // namespace

bool underValgrind()
{
    return RUNNING_ON_VALGRIND != 0;
}

bool active()
{
    // Decided at the first call and kept: a later change of the environment variable has no
    // effect.
    static const bool counting = underValgrind() && !dumpFolder().isEmpty();
    return counting;
}

void start()
{
    if (!active())
        return;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
}

qint64 take()
{
    if (!active())
        return -1;
    // Off before the dump, so that writing and reading it is not counted.
    CALLGRIND_TOGGLE_COLLECT;
    // Callgrind writes each dump at once, numbered from 1, beside the file of the whole run.
    CALLGRIND_DUMP_STATS;
    // The number advances even if the file cannot be opened, which keeps it level with
    // callgrind's.
    const QString path = QDir(dumpFolder()).filePath(QStringLiteral("lenteur.out.%1").arg(++dumps));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EStreamError(QStringLiteral("--counts : impossible de lire le décompte de callgrind "
                                          "\"%1\" (%2)")
                                   .arg(path, file.errorString()));
    const qint64 count = totalsOf(file.readAll());
    file.close();
    file.remove(); // a long run makes thousands
    if (count < 0)
        throw EStreamError(QStringLiteral("--counts : le décompte de callgrind \"%1\" ne donne "
                                          "pas de total")
                                   .arg(path));
    return count;
}

qint64 totalsOf(const QByteArray &dump)
{
    for (const QByteArray &line : dump.split('\n')) {
        if (!line.startsWith("totals:"))
            continue;
        bool ok = false;
        // "totals: 1234 56" gives 1234; a line with no number gives -1.
        const qint64 count = line.mid(7).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? count : -1;
    }
    return -1;
}

} // namespace InstructionCount
