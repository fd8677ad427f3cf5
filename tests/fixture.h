#pragma once

#include "tapplication.h"
#include "textcodec.h"
#include "trichedit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

// Where a test runs again under Xvfb for the widgets that need a display, those widgets' keys, from
// its environment: the other widgets' rows ran in the offscreen run already. Empty elsewhere.
inline bool ranOffscreenAlready(const QString &backend)
{
    const QString only = qEnvironmentVariable("LENTEUR_TEST_DISPLAY_BACKENDS");
    return !only.isEmpty() && !only.split(u',').contains(backend);
}

// The ways a text's lines can end, and the lines each must give: one table for every level that
// splits text into lines (the line list, the view, the load command, the refills).
struct LineEndingCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

inline const std::vector<LineEndingCase> &lineEndingCases()
{
    static const std::vector<LineEndingCase> cases = {
            {"crlf", QByteArray("a\r\nb\r\n"), {"a", "b"}},
            {"lf only", QByteArray("a\nb\n"), {"a", "b"}},
            {"cr only", QByteArray("a\rb\r"), {"a", "b"}},
            {"cr cr lf", QByteArray("a\r\r\nb"), {"a", "", "b"}},
            {"mixed endings", QByteArray("a\r\nb\nc\rd\n\r"), {"a", "b", "c", "d", ""}},
            {"no final break", QByteArray("a\r\nb"), {"a", "b"}},
            {"empty lines", QByteArray("\r\n\r\nx\r\n"), {"", "", "x"}},
    };
    return cases;
}

// The view's paragraphs, joined by "\n", after loading those bytes: a final break opens one more,
// empty paragraph.
inline QString viewTextOf(const LineEndingCase &ending)
{
    const bool finalBreak = ending.bytes.endsWith('\n') || ending.bytes.endsWith('\r');
    return ending.lines.join(u'\n') + (finalBreak ? QStringLiteral("\n") : QString());
}

// A folder holding the test text, for windows that load from it.
class TestTextFolder
{
public:
    bool isValid() const { return m_dir.isValid(); }
    std::string path() const { return (m_dir.path() + u'/').toStdString(); }
    QString filePath() const { return m_dir.filePath(QStringLiteral("Yarto1Mo.txt")); }

    bool write(const QByteArray &bytes) const
    {
        QFile file(filePath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(bytes) == bytes.size();
    }
    bool remove() const { return QFile::remove(filePath()); }

private:
    QTemporaryDir m_dir;
};

// Collects what the application would show in its error box, in place of the box.
class ErrorBoxSpy
{
public:
    ErrorBoxSpy()
    {
        Application().setErrorPresenter([this](const QString &caption, const QString &text) {
            captions.append(caption);
            texts.append(text);
        });
    }
    ~ErrorBoxSpy() { Application().setErrorPresenter({}); }
    ErrorBoxSpy(const ErrorBoxSpy &) = delete;
    ErrorBoxSpy &operator=(const ErrorBoxSpy &) = delete;

    QStringList captions;
    QStringList texts;
};

// The window's QTextEdit under a view.
inline QTextEdit *textEditOf(const TRichEdit &edit)
{
    return qobject_cast<QTextEdit *>(edit.widget());
}
template<class Pointer> QTextEdit *textEditOf(const Pointer &edit)
{
    return textEditOf(*edit);
}

// The view's paragraphs as the control holds them, joined by "\n".
inline QString viewText(const TRichEdit &edit)
{
    QStringList blocks;
    for (QTextBlock block = textEditOf(edit)->document()->begin(); block.isValid();
         block = block.next())
        blocks.append(block.text());
    return blocks.join(u'\n');
}

inline QStringList linesOf(const TStrings &list)
{
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.append(decodeAnsiText(list.Get(i)));
    return lines;
}
