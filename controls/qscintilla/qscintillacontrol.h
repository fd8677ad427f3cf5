#pragma once

#include "directways.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"

#include <QFont>
#include <QObject>

class QsciLexer;
class QsciScintilla;

// A QScintilla editor, Scintilla's Qt face: plain text in UTF-8, wrapped at word boundaries at its
// width. The requests go through Scintilla's own messages; its positions count bytes, so the
// requests' UTF-16 positions go through Scintilla's UTF-16 line index on the way in and out.
class QScintillaControl final : public RichEditControl,
                                public DirectWays,
                                public ScenarioWays,
                                public PersonWays
{
public:
    explicit QScintillaControl(QWidget *parent);
    // The editor belongs to its parent and may outlive the control.
    ~QScintillaControl() override;

    QWidget *widget() const override;
    DirectWays &directWays() override { return *this; }
    ScenarioWays &scenarioWays() override { return *this; }
    PersonWays &personWays() override { return *this; }
    // Peak resident memory of loads shown and laid out (QScintilla 2.13): the test text, 300-byte
    // lines, empty lines, lines of one unbroken 100,000-byte run.
    MemoryCost memoryCost() const override { return {12.5, 265, 0, 80, 12}; }

    void clear() override;
    void load(const WholeText &text) override;
    bool insertBySevenSteps(const QStringList &lines) override;
    // SCI_APPENDTEXT, which neither moves the caret nor scrolls, with the editor's modification
    // notifications masked for the batch, as an application that appends many lines does; its
    // listeners and a screen reader are told once after it.
    void append(const QStringList &lines) override;
    QString appendName() const override
    {
        return QStringLiteral("SCI_APPENDTEXT, notifications de modification masquées");
    }
    void setPainting(bool on) override;
    void paintNow() override;
    // Scintilla wraps the lines that are not shown in the background, a slice at a time;
    // this wraps them all now.
    void finishLayout() override;
    bool isLaidOut() const override { return m_laidOut; }
    QString text() const override;

    // SCI_APPENDTEXT, a break first unless the editor is empty.
    void appendLine(const QString &line) override;
    QString appendLineName() const override { return QStringLiteral("SCI_APPENDTEXT"); }
    void appendText(const QString &text) override;
    void trimToLines(int lines) override;
    int lineTotal() const override;
    void scrollToEnd() override;
    void setWrapping(bool on) override;
    // Through the editor's default style, and the lexer's styles while it highlights.
    void setMonospace(bool on) override;
    // QsciLexerCPP, given the rule set's keywords, with the view's font in every style.
    bool setHighlighting(bool on) override;

    quint32 xWindow() const override;
    QString renderer() const override;
    void focusView() override;
    // SCI_SETCARETPERIOD 0: Scintilla's own blink, which the application's flash time does not
    // reach.
    void stopCaretBlink() override;
    // SCI_GOTOPOS, which scrolls the caret into view.
    bool placeCaret(int position) override;
    QString plainText() const override { return text(); }
    QRect scrollBarGroove() const override;
    void scrollToTop() override;
    // Whether one of the last line's display lines, wrapped or not, is among those on screen.
    bool showsEnd() const override;
    // SCI_SEARCHINTARGET, its regular expressions C++11's (ECMAScript).
    bool offersFind(FindMode) const override { return true; }
    int findNext(const QString &pattern, FindMode mode) override;
    // Every match marked with an indicator of its own, as SciTE's "mark all" does.
    int findAll(const QString &pattern, FindMode mode) override;
    bool highlightsMatches() const override { return true; }
    // Scintilla sizes its styles in points, which it draws at the screen's resolution.
    int fontPixels() const override;
    void setFontPixels(int pixels) override;
    // Scintilla's default key map: Ctrl+A, Ctrl+V, Ctrl+Z.
    Chord selectAllChord() const override;
    Chord pasteChord() const override;
    Chord undoChord() const override;

protected:
    int paragraphCount() override;
    int paragraphStart(int paragraph) override;
    int paragraphLength(int position) override;
    QString paragraphText(int paragraph) override;
    int characterCount() override;
    void select(int start, int end) override;
    Selection currentSelection() override;
    void insertAtSelection(const QString &text) override;
    void loadPlainText(const QString &text) override;
    bool loadPlainBytes(const char *data, qint64 size) override;
    void loadRichText(const RtfDocument &document, int characterLimit) override;
    void replaceText(const QString &text) override;
    void setModifiedFlag(bool modified) override;
    bool modifiedFlag() override;

private:
    void setBytes(const QByteArray &bytes);
    // Signals, and tells accessibility, what the appends since these counts put in.
    void announceAppended(long lengthBefore, long linesBefore);
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // The first match in bytes from..to, with its end; start -1 where there is none.
    struct ByteMatch
    {
        long start = -1;
        long end = -1;
    };
    ByteMatch searchBytes(const QByteArray &pattern, long from, long to) const;
    // Sets the search flags of a mode.
    void setSearchFlags(FindMode mode) const;
    // Byte position of a UTF-16 position, and back.
    long bytePosition(int position) const;
    int utf16Position(long bytes) const;

    QsciScintilla *m_edit;
    QFont m_windowFont;
    QFont m_font; // the font shown now, which a lexer set later takes too
    QsciLexer *m_lexer = nullptr; // made on first use, the editor's child
    // Scintilla keeps no flag that can be set: a text marked as modified is remembered here.
    bool m_markedModified = false;
    QByteArray m_loaded; // the last plain text loaded as bytes, its memory kept for the next
    // Scintilla cannot be asked whether wrapping is pending: whether it was finished since the
    // last change is remembered instead.
    bool m_laidOut = true;
    QMetaObject::Connection m_changes;
};
