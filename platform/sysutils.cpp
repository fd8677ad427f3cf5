#include "sysutils.h"

#include "exception.h"
#include "textcodec.h"

#include <QCoreApplication>

#include <clocale>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

std::string ExeName()
{
    // The link's bytes as they are: a directory whose name is not valid UTF-8 stays itself.
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return encodeAnsiText(QCoreApplication::applicationFilePath());
        if (size_t(length) < path.size()) {
            path.resize(size_t(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ExtractFilePath(const std::string &fileName)
{
    const size_t separator = fileName.rfind('/');
    return separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
}

std::string FileInFolder(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        throw EFOpenError(QStringLiteral("Dossier du programme introuvable : le fichier \"%1\" ne "
                                         "peut pas y être cherché")
                                  .arg(decodeAnsiText(name)));
    return folder + name;
}

namespace {

bool x11DisplayAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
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
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers
            = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

} // namespace

bool DisplayReachable()
{
    return x11DisplayAnswers() || waylandDisplayAnswers();
}

QChar DecimalSeparator()
{
    const char *point = std::localeconv()->decimal_point;
    const QString separator = point ? decodeAnsiText(std::string(point)) : QString();
    if (separator.isEmpty() || separator.front().isSurrogate())
        return u'.';
    return separator.front();
}
