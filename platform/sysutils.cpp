#include "sysutils.h"

#include "textcodec.h"

#include <QCoreApplication>

#include <clocale>

std::string ExeName()
{
    return encodeAnsiText(QCoreApplication::applicationFilePath());
}

std::string ExtractFilePath(const std::string &fileName)
{
    const size_t separator = fileName.rfind('/');
    return separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
}

bool DisplayReachable()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QChar DecimalSeparator()
{
    const char *point = std::localeconv()->decimal_point;
    const QString separator = point ? decodeAnsiText(std::string(point)) : QString();
    if (separator.isEmpty() || separator.front().isSurrogate())
        return u'.';
    return separator.front();
}
