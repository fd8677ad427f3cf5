#pragma once

#include <QString>
#include <QStringList>

// What a view should read back after a stream load, whatever the widget: to tell a widget that
// could not hold its text (one that stops at a NUL byte, say) from one that did.

// The lines a stream load of these bytes puts in a view, as the load reads them: rich text as
// its plain text, plain text decoded; breaks made single, and no last empty line, as the view's
// lines have none.
struct LoadedText
{
    QStringList lines;
    bool rich = false;
};
LoadedText loadedText(const char *data, qint64 size, int textLimit);

// How the lines read back from a view differ from the lines loaded, in French, the first
// difference shown ("1 lignes au lieu de 2, ligne 1 : « abc » au lieu de « abc\x00def »"); empty
// when they are the same. Plain text must come back line for line. Rich text must come back
// with the same characters, its breaks and tabs aside: a widget that shows its structure has a
// line for each table cell and one break inside a paragraph for each \line, where the others
// separate cells with tabs and make every break a line.
QString readBackDifference(const LoadedText &loaded, const QStringList &readBack);

// A text for a terminal: its control characters shown as escapes, not obeyed.
QString escapedText(const QString &text);
