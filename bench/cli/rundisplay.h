#pragma once

#include "options.h"

#include <QJsonObject>
#include <QString>

class OwnXServer;
struct ProbeInfo;

// The display a run draws on. Figures taken on Qt's offscreen platform and on an X server follow
// two different paths to the pixels, and do not compare: so every widget of one run draws on one
// of them. A run that draws a widget needing an X server draws all its widgets on one, the Qt
// ones too: the user's with --display, else an Xvfb of lenteur-bench's own. Any other run draws
// offscreen, unless --display asks for the user's server.

// Whether the run needs an X server: a person's scenario, which types and watches through it, or
// a widget that cannot draw without one: a widget whose declaration says display=yes, or a probe
// whose toolkit draws on X alone. A probe left out of "all", or of a scenario, which probes do
// not play, draws nothing.
bool runNeedsDisplay(const BenchOptions &options);

// Whether the probe's toolkit draws only on an X server. The Qt 5 probes draw on the platform
// QT_QPA_PLATFORM names, which they inherit from this process, offscreen or on X as its own views.
bool probeNeedsDisplay(const ProbeInfo &probe);

// Chooses the run's display before Qt starts, and makes it the one Qt, GTK and the probes this
// process starts will find: DISPLAY, QT_QPA_PLATFORM and GDK_BACKEND. Starts the server when it is
// lenteur-bench's own; it ends when server is destroyed. False with one French line in error.
// With "all" and no server to start, the run draws offscreen without the widgets that need one,
// and note says why, for stderr.
bool prepareRunDisplay(const BenchOptions &options, OwnXServer *server, QString *error,
                       QString *note);

// What the run's context says of its display: the platform, the X server and whether
// lenteur-bench started it. Offscreen unless prepareRunDisplay() chose a server.
QJsonObject runDisplayObject();

// The platform a widget of the run draws on, for its figures: Qt's own for a Qt 6 widget of this
// process, x11 for another toolkit on the X server, the probe's toolkit's on X.
QString widgetPlatform(const QString &key);
