#pragma once

#include <QString>

// The start of Qt's platform, made safe for both programs: Qt ends the process with an abort on a
// platform it cannot start, and some platforms (linuxfb without a frame buffer) start with no
// screen, where the first window crashes. Each check returns an empty string when all is well,
// otherwise why not, in French, for one line on stderr and status 1.

// Whether a platform this process would start can start: the one QT_QPA_PLATFORM names (or the
// first of its list that can), else the one Qt picks itself: Wayland first on a Wayland session,
// then X11. Read before the application exists.
QString platformStartProblem();

// Qt's messages for a program: its notices dropped, its critical messages on stderr after the
// program's name. While the platform starts, a fatal message (a cause no check foresaw) ends the
// process with status 1 and a French line instead of an abort, and a critical one is kept as the
// reason if no screen comes of the start.
void installPlatformMessages(const char *program);

// Ends the start, once the application exists: whether the platform has a screen to show a window
// on. From here a fatal message aborts as Qt means it to.
QString platformStarted();

// Whether the X server DISPLAY names accepts a connection.
bool x11DisplayAnswers();
// Whether the Wayland compositor WAYLAND_DISPLAY names accepts a connection.
bool waylandDisplayAnswers();
