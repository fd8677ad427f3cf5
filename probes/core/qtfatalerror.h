#pragma once

#include "fatalerror.h"

#include <QtGlobal>
#include <QString>

// For a probe built on Qt, 5 or 6 alike, and so kept to this header rather than the probes' core,
// which links no Qt: Qt's fatal messages end the probe as endOnFatalError says; the others go to
// the handler that was there before, on stderr, which the benchmark shows when the probe fails.
namespace QtFatalError {

inline const char *&toolkit()
{
    static const char *name = "Qt";
    return name;
}

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        endOnFatalError(toolkit(), message.toStdString());
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

// Names the toolkit the fatal messages come from, "Qt 5" say, and installs the handler.
inline void install(const char *name)
{
    toolkit() = name;
    QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    if (previous != handleMessage)
        previousHandler() = previous;
}

} // namespace QtFatalError
