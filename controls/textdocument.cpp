/*
 * Works on a QTextDocument block by block, a block being a line whose ending break counts as one
 * character. An empty document still has one block, which documentLineTotal counts as none, so
 * trimming leaves it alone.
 */
#include "textdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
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
    // An empty last block is filled, not followed: "a\n" takes "b\n" at 2, while "a" takes "\nb"
    // at 1.
    if (document->findBlock(last.position()).length() - 1 == 0)
        --count;
    const QTextBlock at = document->findBlockByNumber(count);
    if (at.isValid())
        return {at.position(), line + u'\n'};
    return {last.position() + last.length() - 1, u'\n' + line};
}

void appendDocumentParagraphs(QTextDocument *document, const QString &text)
{
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
}

int documentLineTotal(const QTextDocument *document)
{
    return document->isEmpty() ? 0 : document->blockCount();
}

void trimDocumentToLines(QTextDocument *document, int lines)
{
    const int total = documentLineTotal(document);
    if (total <= lines)
        return;
    // A new cursor stands at 0, so the selection starts there: trimming 5 lines to 2 removes up to
    // the start of block 3. For 0 lines that block would not exist, hence the move to the end.
    QTextCursor cursor(document);
    if (lines > 0)
        cursor.setPosition(document->findBlockByNumber(total - lines).position(),
                           QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
