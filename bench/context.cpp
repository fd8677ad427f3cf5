/*
 * Gathers facts about the machine, Qt, the build and the command line into one JSON object, and
 * turns such an object into a French line for people. Processor model and memory size come from
 * /proc through one small parser, and a fact that cannot be read gets a fallback value instead of
 * stopping the run. runContext and contextLine share nothing but the key strings, so a key renamed
 * in one alone reads back as empty text or 0 in the other.
 */
#include "context.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QSysInfo>

#include <thread>

namespace {

// The value after "name:" on the first line of a /proc file that starts with name.
QString procField(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The file is read whole before it is split, because /proc files report a size of 0 and a loop
    // testing for the end would stop at once.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(name)) {
            const qsizetype colon = line.indexOf(':');
            // A matching line without a colon is passed over and the search goes on. Only the
            // first colon splits, so a value may hold others.
            if (colon >= 0)
                return QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
    }
    return QString();
}

qint64 totalMemory()
{
    const QString value = procField(QStringLiteral("/proc/meminfo"), "MemTotal"); // "1234 kB"
    bool ok = false;
    const qint64 kilobytes = value.section(u' ', 0, 0).toLongLong(&ok);
    // For "1234 kB" the first section is 1234 and the result 1263616 bytes. An empty or unreadable
    // value fails the conversion and gives -1, which runContext stores as it is.
    return ok ? kilobytes * 1024 : -1;
}

QString compiler()
{
#if defined(__clang__)
    return QStringLiteral("clang " __clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("g++ " __VERSION__);
#else
    return QStringLiteral("inconnu");
#endif
}

} // namespace

QJsonObject runContext(const QStringList &arguments)
{
    const QString cpu = procField(QStringLiteral("/proc/cpuinfo"), "model name");
    // The platform name needs a live QGuiApplication. The runtime Qt version is that of the loaded
    // library, the build one that of the headers, and the two can differ. A core count of 0 means
    // the system did not tell.
    return {
            {QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate)},
            {QStringLiteral("host"), QSysInfo::machineHostName()},
            {QStringLiteral("cpu"),
             QJsonObject{{QStringLiteral("model"),
                          cpu.isEmpty() ? QSysInfo::currentCpuArchitecture() : cpu},
                         {QStringLiteral("cores"), int(std::thread::hardware_concurrency())}}},
            {QStringLiteral("memory_bytes"), totalMemory()},
            {QStringLiteral("os"), QSysInfo::prettyProductName()},
            {QStringLiteral("kernel"), QSysInfo::kernelVersion()},
            {QStringLiteral("qt"),
             QJsonObject{{QStringLiteral("runtime"), QString::fromLatin1(qVersion())},
                         {QStringLiteral("build"), QStringLiteral(QT_VERSION_STR)},
                         {QStringLiteral("platform"), QGuiApplication::platformName()}}},
            {QStringLiteral("build"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral(LENTEUR_BUILD_TYPE)},
                         {QStringLiteral("compiler"), compiler()}}},
            {QStringLiteral("project"),
             QJsonObject{{QStringLiteral("version"), QStringLiteral(LENTEUR_VERSION)},
                         {QStringLiteral("revision"), QStringLiteral(LENTEUR_REVISION)}}},
            {QStringLiteral("command_line"), QJsonArray::fromStringList(arguments)},
    };
}

QString contextLine(const QJsonObject &context)
{
    const QJsonObject cpu = context.value(QStringLiteral("cpu")).toObject();
    const QJsonObject qt = context.value(QStringLiteral("qt")).toObject();
    const QJsonObject build = context.value(QStringLiteral("build")).toObject();
    const QJsonObject project = context.value(QStringLiteral("project")).toObject();
    // Each arg call fills the lowest markers left: the first takes %1 to %9, the second %10 and
    // %11, so the order of the values must follow the numbers.
    return QStringLiteral("%1, %2 (%3, %4 cœurs), %5, Qt %6 (%7), construction %8, %9, "
                          "Lenteur %10 (%11)")
            .arg(context.value(QStringLiteral("date")).toString(),
                 context.value(QStringLiteral("host")).toString(),
                 cpu.value(QStringLiteral("model")).toString(),
                 QString::number(cpu.value(QStringLiteral("cores")).toInt()),
                 context.value(QStringLiteral("os")).toString(),
                 qt.value(QStringLiteral("runtime")).toString(),
                 qt.value(QStringLiteral("platform")).toString(),
                 build.value(QStringLiteral("type")).toString(),
                 build.value(QStringLiteral("compiler")).toString())
            .arg(project.value(QStringLiteral("version")).toString(),
                 project.value(QStringLiteral("revision")).toString());
}
