#include "context.h"

#include "buildinfo.h"
#include "libraryversions.h"
#include "rundisplay.h"
#include "widgetlibraries.h"
#include "windowdesign.h"

#include <QDateTime>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QSysInfo>

#include <sched.h>

#include <thread>

namespace {

// The value after "name:" on the first line of a /proc file that starts with name.
QString procField(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(name)) {
            const qsizetype colon = line.indexOf(':');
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

// A variable that changes Qt's scale, as it was given; null when it was not.
QJsonValue scaleVariable(const char *name)
{
    return qEnvironmentVariableIsEmpty(name) ? QJsonValue()
                                             : QJsonValue(qEnvironmentVariable(name));
}

QJsonObject screenObject()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return {{QStringLiteral("device_pixel_ratio"),
             screen ? QJsonValue(screen->devicePixelRatio()) : QJsonValue()},
            {QStringLiteral("logical_dpi"),
             screen ? QJsonValue(screen->logicalDotsPerInch()) : QJsonValue()},
            {QStringLiteral("qt_scale_factor"), scaleVariable("QT_SCALE_FACTOR")},
            {QStringLiteral("qt_screen_scale_factors"), scaleVariable("QT_SCREEN_SCALE_FACTORS")}};
}

// Every view takes the window's font from the widget that holds it, which the other toolkits'
// backends copy too, so the window's font is the one they all draw with; its family is the one
// the font database found for it, which stands in when the designed family is missing.
QJsonObject fontObject()
{
    const QFontInfo font(WindowDesign::font());
    return {{QStringLiteral("family"), font.family()},
            {QStringLiteral("pixel_size"), font.pixelSize()},
            {QStringLiteral("point_size"), font.pointSizeF()}};
}

// The CPUs this process may run on: a run pinned to a few (taskset, a cgroup's CPU set) shares
// the machine's others with whatever runs there, and its figures are those of the few.
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return int(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

} // namespace

QJsonObject runContext(const QStringList &arguments, const QStringList &keys)
{
    const QString cpu = procField(QStringLiteral("/proc/cpuinfo"), "model name");
    const QJsonObject display = runDisplayObject();
    const QJsonObject font = fontObject();
    QJsonObject context{
            {QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate)},
            {QStringLiteral("host"), QSysInfo::machineHostName()},
            {QStringLiteral("cpu"),
             QJsonObject{{QStringLiteral("model"),
                          cpu.isEmpty() ? QSysInfo::currentCpuArchitecture() : cpu},
                         {QStringLiteral("cores"), usableCores()},
                         {QStringLiteral("online"), int(std::thread::hardware_concurrency())}}},
            {QStringLiteral("memory_bytes"), totalMemory()},
            {QStringLiteral("os"), QSysInfo::prettyProductName()},
            {QStringLiteral("kernel"), QSysInfo::kernelVersion()},
            {QStringLiteral("qt"),
             QJsonObject{{QStringLiteral("runtime"), QString::fromLatin1(qVersion())},
                         {QStringLiteral("build"), QStringLiteral(QT_VERSION_STR)},
                         {QStringLiteral("platform"), QGuiApplication::platformName()}}},
            {QStringLiteral("display"), display},
            {QStringLiteral("screen"), screenObject()},
            {QStringLiteral("font"), font},
            {QStringLiteral("build"),
             QJsonObject{{QStringLiteral("type"), QString::fromLatin1(BuildInfo::buildType())},
                         {QStringLiteral("compiler"), compiler()}}},
            {QStringLiteral("project"),
             QJsonObject{{QStringLiteral("version"), QString::fromLatin1(BuildInfo::version())},
                         {QStringLiteral("revision"), QString::fromLatin1(BuildInfo::revision())}}},
            {QStringLiteral("command_line"), QJsonArray::fromStringList(arguments)},
            {QStringLiteral("distribution"), distributionObject()},
            {QStringLiteral("x_server"),
             xServerObject(display.value(QStringLiteral("server")).toString())},
            {QStringLiteral("font_file"),
             matchedFontObject(font.value(QStringLiteral("family")).toString())},
    };
    const QJsonObject libraries = librariesContext(keys);
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
        context.insert(it.key(), it.value());
    return context;
}
