#include "textdocument.h"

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

LineInsertion nextLineInsertion(const QTextDocument *document, const QString &line)
{
    int count = document->blockCount();
    const QTextBlock last = document->findBlockByNumber(count - 1);
    if (document->findBlock(last.position()).length() - 1 == 0)
        --count;
    const QTextBlock at = document->findBlockByNumber(count);
    if (at.isValid())
        return {at.position(), line + u'\n'};
    return {last.position() + last.length() - 1, u'\n' + line};
}
