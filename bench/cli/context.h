#pragma once

#include <QJsonObject>
#include <QStringList>

// Where and how a run was made: the machine, the system, Qt, the display every widget drew on and
// its screen, the views' font, the build and the command line, so that a saved run says what its
// figures belong to; and the versions of what the widgets of keys drew with: their libraries, the
// distribution, the X server and the font file fontconfig matched. Needs the application: the
// screen and the font are read from it. Asks dpkg twice: made once, after the run's figures.
// contextline.h reads it back.
QJsonObject runContext(const QStringList &arguments, const QStringList &keys = {});
