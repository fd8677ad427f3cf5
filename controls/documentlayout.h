#pragma once

class QTextDocument;

// Finishes the layout a text document's widget would otherwise do bit by bit from the event
// loop: its size is known only once the layout has reached the end.
void finishDocumentLayout(QTextDocument *document);
// Whether a text document is laid out to its last paragraph.
bool isDocumentLaidOut(const QTextDocument *document);
