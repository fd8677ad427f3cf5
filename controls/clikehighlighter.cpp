/*
 * Colours one text block at a time with a single regular expression, whose named groups tell which
 * kind of token matched. Comments that cross blocks are carried by the block state: a block left
 * open stores inComment, and the next one starts by looking for the end.
 */
#include "clikehighlighter.h"

#include <QColor>

namespace {

// A block that ends inside a comment hands this state to the next one.
constexpr int inComment = 1;

QString tokenPattern()
{
    QString keywords = QString::fromLatin1(cLikeKeywords);
    // The spaces become alternation bars, "char const" giving "char|const", so the list needs
    // single spaces and none at either end.
    keywords.replace(u' ', u'|');
    // The alternatives are tried in this order at each place: a comment or a string hides the
    // keywords and numbers within it.
    return QStringLiteral(
                   R"((?<line>//.*)|(?<open>/\*)|(?<string>"(?:[^"\\]|\\.)*"?))"
                   R"(|(?<keyword>\b(?:%1)\b)|(?<number>\b(?:0[xX][0-9A-Fa-f]+|\d+(?:\.\d+)?)\b))")
            .arg(keywords);
}

QTextCharFormat colouredFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

} // namespace

CLikeHighlighter::CLikeHighlighter(QObject *parent)
    : QSyntaxHighlighter(parent), m_tokens(tokenPattern())
{
}

void CLikeHighlighter::highlight(QTextDocument *document)
{
    // Set again, the same document would be cleared and highlighted anew.
    if (document != this->document())
        setDocument(document);
}

QTextCharFormat CLikeHighlighter::format(Token token)
{
    switch (token) {
    case Token::Keyword:
        return colouredFormat(QColor(0x00, 0x00, 0x80));
    case Token::Number:
        return colouredFormat(QColor(0x80, 0x00, 0x80));
    case Token::String:
        return colouredFormat(QColor(0x00, 0x80, 0x00));
    case Token::Comment:
        break;
    }
    return colouredFormat(QColor(0x80, 0x80, 0x80));
}

void CLikeHighlighter::highlightBlock(const QString &text)
{
    // Reset first, since highlightComment() only ever sets inComment; a block whose comment closes
    // must end at 0.
    setCurrentBlockState(0);
    int at = previousBlockState() == inComment ? highlightComment(text, 0, 0) : 0;
    while (at < text.size()) {
        // Matching from an offset, not on a substring, lets \b see the character before it. Every
        // alternative takes at least one character, so the loop always advances.
        const QRegularExpressionMatch match = m_tokens.match(text, at);
        if (!match.hasMatch())
            return;
        if (match.capturedLength(u"open") > 0) {
            at = highlightComment(text, int(match.capturedStart()), int(match.capturedEnd()));
            continue;
        }
        const Token token = match.capturedLength(u"line") > 0 ? Token::Comment
                : match.capturedLength(u"string") > 0         ? Token::String
                : match.capturedLength(u"keyword") > 0        ? Token::Keyword
                                                              : Token::Number;
        setFormat(int(match.capturedStart()), int(match.capturedLength()), format(token));
        at = int(match.capturedEnd());
    }
}

int CLikeHighlighter::highlightComment(const QString &text, int start, int body)
{
    const int close = int(text.indexOf(QLatin1String("*/"), body));
    const int end = close < 0 ? int(text.size()) : close + 2;
    // An empty block inside a comment also lands here, so the comment continues across blank
    // lines.
    if (close < 0)
        setCurrentBlockState(inComment);
    setFormat(start, end - start, format(Token::Comment));
    return end;
}
