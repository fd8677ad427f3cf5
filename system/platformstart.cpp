/*
 * Predicts whether Qt's platform can start, then turns what goes wrong during the start into one
 * French line on stderr. The prediction splits the environment's choice into candidates and tests
 * each, first against the installed plugins' keys, then against the display or device it needs;
 * one candidate without a problem is enough. The second half works through a message handler and
 * file-level state: installPlatformMessages opens the starting phase, the handler collects
 * messages during it, and platformStarted closes it and reads them. So the handler goes in before
 * the application is built, and platformStarted is called after.
 */
#include "platformstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QScreen>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <glob.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

bool x11DisplayAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // A null name makes xcb read DISPLAY itself. xcb_connect returns an object even when it fails,
    // so the error is asked of that object, and it must be disconnected in both cases.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The compositor's socket: WAYLAND_DISPLAY names it in XDG_RUNTIME_DIR, or is its full path.
bool waylandDisplayAnswers()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison keeps a byte for the final zero: with Linux's 108-byte sun_path, 107 bytes is
    // the longest path accepted. The zeroed address supplies that final byte after the copy.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting, rather than looking for the file, tells a live compositor from a socket file
    // left behind by one that has gone.
    const bool answers
            = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

namespace {

const QString noDisplay = QStringLiteral(
        "aucun écran accessible (DISPLAY et WAYLAND_DISPLAY absents ou sans réponse)");

// A platform as QT_QPA_PLATFORM writes it: its plugin's key, then its options after colons.
struct PlatformChoice
{
    QString key;
    QStringList options;
};

// The order of the list is the order of preference. "linuxfb:fb=/dev/fb1;xcb" gives linuxfb with
// the option "fb=/dev/fb1", then xcb with none.
QList<PlatformChoice> chosenPlatforms()
{
    QString names = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (names.isEmpty()) {
        // Either sign of a Wayland session puts wayland first, but xcb stays behind it, so a
        // compositor that does not answer still leaves X11 to be tried.
        const bool waylandSession = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                || qgetenv("XDG_SESSION_TYPE") == "wayland";
        names = waylandSession ? QStringLiteral("wayland;xcb") : QStringLiteral("xcb");
    }
    QList<PlatformChoice> choices;
    // A value made only of separators, such as ";;", leaves the list empty, which
    // platformStartProblem reports as naming no platform.
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts)) {
        QStringList parts = name.split(u':');
        const QString key = parts.takeFirst().trimmed();
        if (!key.isEmpty())
            choices.append({key, parts});
    }
    return choices;
}

// The folders Qt looks in for its platform plugins, in its own order.
QStringList platformPluginFolders()
{
    QStringList folders;
    // This variable is taken whole, as the folder that holds the plugins; the entries of
    // QT_PLUGIN_PATH are parents, so they get "/platforms" added.
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders.append(own);
    for (const QString &path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders.append(path + QStringLiteral("/platforms"));
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    // Beside the program, as Qt looks: read from the kernel, since Qt has not started yet.
    std::error_code error;
    // With the error code passed in, a failed read does not throw; the program's folder is then
    // left out.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        folders.append(QFile::decodeName(program.parent_path().c_str())
                       + QStringLiteral("/platforms"));
    return folders;
}

// The keys of the installed platform plugins, in lower case as Qt compares them; read from each
// plugin's metadata without loading it.
QStringList installedPlatforms()
{
    // A set, because the same plugin may be found in several of the folders.
    QSet<QString> keys;
    for (const QString &folder : platformPluginFolders()) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
            // A file that is not a Qt plugin yields empty metadata, and so adds no key.
            const QJsonObject metaData = QPluginLoader(dir.filePath(file)).metaData();
            for (const QJsonValue &key :
                 metaData.value(u"MetaData").toObject().value(u"Keys").toArray())
                keys.insert(key.toString().toLower());
        }
    }
    // A QSet has no stable order; sorting keeps the list shown in the error message the same from
    // run to run.
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    return sorted;
}

// The value of the first "name=value" option: "fb=/dev/fb1" asked for "fb" gives "/dev/fb1". An
// absent option and an empty value both come back empty.
QString option(const PlatformChoice &choice, const QString &name)
{
    // The equals sign is part of the prefix so that a longer name beginning the same way does not
    // match.
    const QString prefix = name + u'=';
    for (const QString &option : choice.options) {
        if (option.startsWith(prefix))
            return option.mid(prefix.size());
    }
    return {};
}

QString deviceProblem(const QString &device)
{
    // Opened for reading and writing, so that missing permissions are reported as well as a
    // missing device.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1 inaccessible (%2)")
                .arg(device, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return {};
}

bool drmDeviceExists()
{
    // Only the presence of a card node is tested, not whether it can be opened.
    glob_t found{};
    const bool exists = ::glob("/dev/dri/card*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return exists;
}

// What the platform needs beyond its plugin, where a missing piece makes Qt abort or start with
// no screen; platforms that need nothing more (offscreen, minimal, vnc) pass.
QString requirementProblem(const PlatformChoice &choice)
{
    const QString key = choice.key.toLower();
    if (key == u"xcb") {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return QStringLiteral("aucun écran accessible (DISPLAY absent)");
        return x11DisplayAnswers() ? QString()
                                   : QStringLiteral("aucun écran accessible (le serveur X « %1 » "
                                                    "ne répond pas)")
                                             .arg(qEnvironmentVariable("DISPLAY"));
    }
    if (key.startsWith(u"wayland")) {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return QStringLiteral("aucun écran accessible (WAYLAND_DISPLAY absent)");
        return waylandDisplayAnswers() ? QString()
                                       : QStringLiteral("aucun écran accessible (le compositeur "
                                                        "Wayland « %1 » ne répond pas)")
                                                 .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    }
    // An unset, zero or non-numeric QT_QPA_FB_DRM means the frame buffer device is tested and the
    // answer returned here. Any other number lets linuxfb fall through to the card check below.
    if (key == u"linuxfb" && qEnvironmentVariableIntValue("QT_QPA_FB_DRM") == 0) {
        const QString device = option(choice, QStringLiteral("fb"));
        return deviceProblem(device.isEmpty() ? QStringLiteral("/dev/fb0") : device);
    }
    // An integration whose name contains "x11" is exempt from the card check; an unset variable is
    // not.
    const bool kms
            = key == u"eglfs" && !qEnvironmentVariable("QT_QPA_EGLFS_INTEGRATION").contains(u"x11");
    if ((kms || key == u"linuxfb") && !drmDeviceExists())
        return QStringLiteral("aucun périphérique d'affichage (/dev/dri/card*)");
    return {};
}

QString choiceProblem(const PlatformChoice &choice, const QStringList &installed)
{
    // Tested first, since a missing plugin makes the display or device irrelevant. The installed
    // keys are in lower case, hence the conversion; the message keeps the user's own spelling.
    if (!installed.contains(choice.key.toLower())) {
        const QString package = choice.key.startsWith(u"wayland", Qt::CaseInsensitive)
                ? QStringLiteral(", paquet qt6-wayland")
                : QString();
        return QStringLiteral("la plateforme graphique « %1 » n'est pas installée%2 (installées : "
                              "%3)")
                .arg(choice.key, package, installed.join(QStringLiteral(", ")));
    }
    const QString problem = requirementProblem(choice);
    return problem.isEmpty() ? QString()
                             : QStringLiteral("la plateforme graphique « %1 » ne peut pas "
                                              "démarrer : %2")
                                       .arg(choice.key, problem);
}

// Only the pointer is kept, so the string given to installPlatformMessages must outlive every
// later message.
const char *messageProgram = "lenteur";
bool platformStarting = false;
// Critical messages held back during the start, for platformStarted or a fatal message to report.
QStringList startMessages;
// What the platform plugin warned of as it started ("could not connect to display :5"): the
// cause of a failure to start, which Qt's own last words do not name.
QStringList startWarnings;

// During the start, qt.qpa warnings and critical messages are stored and a fatal one ends the
// process. Afterwards, critical and fatal messages are printed at once. Other messages are
// dropped.
void platformMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && platformStarting && context.category
        && QLatin1StringView(context.category).startsWith(QLatin1StringView("qt.qpa")))
        startWarnings.append(message.trimmed());
    if (type == QtFatalMsg && platformStarting) {
        // Before the plugin is loaded Qt knows no platform name yet; the one asked for will do.
        QString platform = QGuiApplication::platformName();
        if (platform.isEmpty())
            platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
        // Warnings come before critical messages. With two causes the line ends "(Qt's first line
        // : cause 1 ; cause 2)"; with none, the second colon is left out too.
        const QString causes = (startWarnings + startMessages).join(QStringLiteral(" ; "));
        std::fprintf(stderr, "%s : la plateforme graphique « %s » n'a pas pu démarrer (%s%s%s)\n",
                     messageProgram, qPrintable(platform),
                     qPrintable(message.section(u'\n', 0, 0).trimmed()),
                     causes.isEmpty() ? "" : " : ", qPrintable(causes));
        // The handler must not return here, as Qt aborts after a fatal message. _Exit also skips
        // destructors and atexit handlers, which would run on a half-started application.
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtCriticalMsg && platformStarting)
        startMessages.append(message.trimmed());
    else if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s : %s\n", messageProgram, qPrintable(message));
}

} // namespace

QString platformStartProblem()
{
    const QList<PlatformChoice> choices = chosenPlatforms();
    if (choices.isEmpty())
        return QStringLiteral("QT_QPA_PLATFORM ne nomme aucune plateforme graphique");
    const QStringList installed = installedPlatforms();
    QStringList problems;
    for (const PlatformChoice &choice : choices) {
        const QString problem = choiceProblem(choice, installed);
        // One startable candidate settles it, and the problems of those before it are discarded.
        if (problem.isEmpty())
            return {};
        problems.append(problem);
    }
    // Where Qt would pick the platform itself and finds no display, the plain words say it all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && std::all_of(problems.cbegin(), problems.cend(), [](const QString &problem) {
               // This matches the wording used in requirementProblem, so the two must change
               // together. If wayland is not installed and X11 does not answer, the first problem
               // lacks the phrase and both are reported in full.
               return problem.contains(QStringLiteral("aucun écran accessible"));
           }))
        return noDisplay;
    return problems.join(QStringLiteral(" ; "));
}

void installPlatformMessages(const char *program)
{
    messageProgram = program;
    platformStarting = true;
    qInstallMessageHandler(platformMessage);
}

QString platformStarted()
{
    // Cleared first, so that messages from here on are printed directly instead of joining a list
    // nobody reads again.
    platformStarting = false;
    const QString messages = startMessages.join(QStringLiteral(" ; "));
    startMessages.clear();
    startWarnings.clear();
    // Without a screen the held messages become the reason in the returned text; with one, they
    // are printed below, since the handler had kept them back. The stored warnings are dropped
    // either way.
    if (!QGuiApplication::primaryScreen()) {
        const QString reason
                = messages.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(messages);
        return QStringLiteral("la plateforme graphique « %1 » n'a aucun écran%2")
                .arg(QGuiApplication::platformName(), reason);
    }
    if (!messages.isEmpty())
        std::fprintf(stderr, "%s : %s\n", messageProgram, qPrintable(messages));
    return {};
}
