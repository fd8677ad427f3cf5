#pragma once

#include <QString>

class QTextDocument;

// Longer than any word a view wraps. Qt's word-or-anywhere wrapping looks for the end of such a
// run again for every screen line it makes of it, which costs the square of the run's length: a
// paragraph that holds one is laid out without wrapping instead, and scrolls sideways.
constexpr qsizetype longRun = 4096;

// Whether the text holds more than longRun characters in a row with no space, tab or break.
bool hasLongRun(const QString &text);

// Marks the paragraphs from..to that hold a long run as not to be wrapped; inside an edit block,
// before anything lays them out.
void keepLongRunsUnwrapped(QTextDocument *document, int from, int to);
