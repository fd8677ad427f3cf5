/*
 * Forces a text document's lazy layout through to its end, and tells from the last block's lines
 * whether it got there.
 */
#include "documentlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

void finishDocumentLayout(QTextDocument *document)
{
    document->documentLayout()->documentSize();
}

bool isDocumentLaidOut(const QTextDocument *document)
{
    const QTextBlock last = document->lastBlock();
    return last.isValid() && last.layout() && last.layout()->lineCount() > 0;
}
