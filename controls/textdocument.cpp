/*
 * Works on a QTextDocument directly, through block numbers and cursors of its own, so the caret of
 * a widget showing it is left for the caller to move. No state is kept between calls. Both finds
 * go through findFrom, with the pattern compiled beforehand, so a bad regular expression throws
 * before any search starts.
 */
#include "textdocument.h"

#include "exception.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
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
    // Even an empty paragraph gets one line when laid out, so zero lines means the layout has not
    // reached it.
    return last.isValid() && last.layout() && last.layout()->lineCount() > 0;
}

LineInsertion nextLineInsertion(const QTextDocument *document, const QString &line)
{
    int count = document->blockCount();
    const QTextBlock last = document->findBlockByNumber(count - 1);
    // An empty last paragraph takes the line itself, so count becomes its number and the lookup
    // below succeeds; otherwise count is one past the end and the lookup fails. "a\n" gives {2,
    // "c\n"} for the line "c", while "a\nb" gives {3, "\nc"}.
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
    // An empty document already has one block, which the text fills. After "a\n" the break is
    // still added, leaving a blank paragraph, unlike nextLineInsertion, which fills it.
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
}

int documentLineTotal(const QTextDocument *document)
{
    // blockCount is 1 even for an empty document.
    return document->isEmpty() ? 0 : document->blockCount();
}

void trimDocumentToLines(QTextDocument *document, int lines)
{
    const int total = documentLineTotal(document);
    if (total <= lines)
        return;
    QTextCursor cursor(document);
    // With 5 paragraphs and lines at 2, the selection runs from 0 to the start of block 3, so
    // blocks 0 to 2 go with their breaks.
    if (lines > 0)
        cursor.setPosition(document->findBlockByNumber(total - lines).position(),
                           QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QRegularExpression findExpression(const QString &pattern)
{
    QRegularExpression expression(pattern);
    if (!expression.isValid())
        throw Exception(QStringLiteral("expression régulière invalide « %1 » : %2")
                                .arg(pattern, expression.errorString()));
    return expression;
}

namespace {

// The find with the expression already compiled, where the mode is one.
QTextCursor findFrom(const QTextDocument *document, const QString &pattern,
                     const QRegularExpression &expression, PersonWays::FindMode mode,
                     const QTextCursor &from)
{
    switch (mode) {
    case PersonWays::FindMode::Literal:
        return document->find(pattern, from, QTextDocument::FindCaseSensitively);
    case PersonWays::FindMode::CaseInsensitive:
        return document->find(pattern, from);
    case PersonWays::FindMode::RegularExpression:
        // Without FindCaseSensitively the document would make the expression caseless.
        return document->find(expression, from, QTextDocument::FindCaseSensitively);
    }
    return QTextCursor();
}

QRegularExpression expressionFor(const QString &pattern, PersonWays::FindMode mode)
{
    return mode == PersonWays::FindMode::RegularExpression ? findExpression(pattern)
                                                           : QRegularExpression();
}

} // namespace

QTextCursor findInDocument(const QTextDocument *document, const QString &pattern,
                           PersonWays::FindMode mode, const QTextCursor &from)
{
    return findFrom(document, pattern, expressionFor(pattern, mode), mode, from);
}

QList<QTextCursor> findAllInDocument(const QTextDocument *document, const QString &pattern,
                                     PersonWays::FindMode mode)
{
    // Compiled once here rather than for each match.
    const QRegularExpression expression = expressionFor(pattern, mode);
    QList<QTextCursor> matches;
    QTextCursor from(const_cast<QTextDocument *>(document));
    const int end = document->characterCount() - 1;
    for (;;) {
        const QTextCursor found = findFrom(document, pattern, expression, mode, from);
        if (found.isNull())
            break;
        matches.append(found);
        // An expression that matches nothing, as "x*" does between the x's, is found again at
        // the same place unless the search moves on by a character.
        int next = found.selectionEnd();
        // end is the last position a cursor can take. setPosition ignores one beyond it, so
        // without this stop an empty match at the end would be found forever: in "ab", the one at
        // 2 makes next 3.
        if (found.selectionStart() == next && ++next > end)
            break;
        from.setPosition(next);
    }
    return matches;
}
