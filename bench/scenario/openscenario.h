#pragma once

#include "stream.h"

#include <QByteArray>
#include <QString>

struct ControlBackend;

// A file opened as an application opens it: handed to a fresh view in the widget's own one-call
// load, in the form the widget stores (read and converted before the clock starts), shown, laid
// out, jumped to its end; then the view cleared, and, loaded again, destroyed with its text, as an
// application closes what it shows. Each time runs from the start of its own step.
struct OpenResult
{
    QString widget;
    QString axisValue; // of the parameter scanned, empty where none was
    int round = 0;
    qint64 bytes = 0;
    double firstPaintMs = -1; // from the load to the view's first paint
    double laidOutMs = -1; // from the load to the layout's last line
    double endMs = -1; // from the jump to the end to its paint
    double clearMs = -1;
    double destroyMs = -1;
    qint64 memoryBytes = -1; // resident memory with the text shown, above the empty view's
    std::optional<bool> highlighted; // as StreamResult::highlighted
};

// The settings of a stream that an opened view takes too: wrapping, the font, highlighting.
OpenResult runOpen(const ControlBackend &backend, const QByteArray &bytes,
                   const StreamSettings &settings);
