/*
 * Finds the running program's own path, builds names of files beside it, and reads the locale's
 * decimal separator. The path functions chain: the folder from ExtractFilePath keeps its final
 * slash, which lets FileInFolder join by plain concatenation.
 */
#include "sysutils.h"

#include "exception.h"
#include "textcodec.h"

#include <QCoreApplication>

#include <clocale>
#include <cstring>

#include <unistd.h>

std::string ExeName()
{
    // The link's bytes as they are: a directory whose name is not valid UTF-8 stays itself.
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return encodeAnsiText(QCoreApplication::applicationFilePath());
        // readlink cuts a longer target without an error and adds no terminator, so a full buffer
        // may hold a partial path: 4096 bytes returned means another try with 8192.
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

QChar DecimalSeparator()
{
    const char *point = std::localeconv()->decimal_point;
    const QString separator = point ? decodeAnsiText(std::string(point)) : QString();
    // Half of a surrogate pair is no character by itself, and one QChar cannot hold both.
    if (separator.isEmpty() || separator.front().isSurrogate())
        return u'.';
    return separator.front();
}
