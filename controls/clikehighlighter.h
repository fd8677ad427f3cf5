#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// The keywords of the small C-like rule set every highlighting widget is given, separated by
// spaces, as Scintilla's lexers take them.
inline constexpr char cLikeKeywords[]
        = "char const else for if int return static struct void while";

// The small C-like rule set on a Qt text document: keywords, numbers, double-quoted strings,
// line comments and comments that run over several lines.
class CLikeHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    enum class Token { Keyword, Number, String, Comment };

    explicit CLikeHighlighter(QObject *parent = nullptr);

    // Highlights that document from now on, or none when it is null.
    void highlight(QTextDocument *document);

    static QTextCharFormat format(Token token);

protected:
    void highlightBlock(const QString &text) override;

private:
    // Formats the comment from start to the end of the comment, looked for from body on, or to
    // the block's end; returns where it ends.
    int highlightComment(const QString &text, int start, int body);

    QRegularExpression m_tokens;
};
