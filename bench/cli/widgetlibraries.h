#pragma once

#include "libraryversions.h"

#include <QJsonObject>
#include <QStringList>

#include <vector>

// The libraries each widget draws its text with, and where their versions are read: two runs of
// one widget whose figures differ may have drawn with two versions of one of them.

// The libraries the widget of key draws with, by its toolkit and, for a widget that adds one to
// its toolkit's (QScintilla, VTE), its own; empty for a key the build does not know.
QStringList widgetLibraries(const QString &key);

// Where the version of every library a widget can draw with is read, and of Mesa, which draws
// every GL surface of the run.
const std::vector<LibrarySource> &librarySources();

// The run's libraries: "libraries", the versions of those the widgets of keys draw with and
// Mesa's, and "widget_libraries", each widget's list of them.
QJsonObject librariesContext(const QStringList &keys);
