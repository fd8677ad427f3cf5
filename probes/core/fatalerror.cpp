#include "fatalerror.h"

#include "jsonlines.h"

#include <cstdio>
#include <cstdlib>

void endProbeWithError(const std::string &message)
{
    JsonLines().error(message);
    std::_Exit(1);
}

void endOnFatalError(const char *toolkit, const std::string &message)
{
    endProbeWithError(std::string(toolkit) + ", erreur fatale : " + message);
}

void endOnFatalError(const char *toolkit, const char *format, va_list arguments)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    endOnFatalError(toolkit, std::string(message));
}
