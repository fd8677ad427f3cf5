#pragma once

#include "personways.h"

#include <QList>
#include <QString>
#include <QTextCursor>

class QRegularExpression;
class QTextDocument;

// What the backends over one of Qt's text documents share.

// Where the standard way puts the next line into a document, found with the first four of its
// seven steps (the line count, the last line's start and length, the line after it): the position,
// and the line with the break it needs there.
struct LineInsertion
{
    int start;
    QString text;
};
LineInsertion nextLineInsertion(const QTextDocument *document, const QString &line);

// Finishes the layout a text document's widget would otherwise do bit by bit from the event
// loop: its size is known only once the layout has reached the end.
void finishDocumentLayout(QTextDocument *document);
// Whether a text document is laid out to its last paragraph.
bool isDocumentLaidOut(const QTextDocument *document);

// The text as the new last paragraphs, after a break unless the document is empty, in one edit
// block: what QTextEdit's append does for a text it takes as plain.
void appendDocumentParagraphs(QTextDocument *document, const QString &text);
// Paragraphs held: none in an empty document.
int documentLineTotal(const QTextDocument *document);
// Removes the first paragraphs so that at most lines remain, as the document's own
// maximumBlockCount does.
void trimDocumentToLines(QTextDocument *document, int lines);

// A find's pattern as a regular expression, case counting; throws Exception, saying why in
// French, for one that does not compile, rather than finding nothing.
QRegularExpression findExpression(const QString &pattern);
// QTextDocument's own find, as the editors' find bars call it: the first match at or after the
// end of from's selection (the caret), a null cursor where there is none. Its regular
// expressions are QRegularExpression's.
QTextCursor findInDocument(const QTextDocument *document, const QString &pattern,
                           PersonWays::FindMode mode, const QTextCursor &from);
// Every match from the start, in order, through the same find.
QList<QTextCursor> findAllInDocument(const QTextDocument *document, const QString &pattern,
                                     PersonWays::FindMode mode);
