#pragma once

#include "clikehighlighter.h"
#include "directways.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"

#include <QFont>
#include <QMetaMethod>
#include <QMetaProperty>

#include <memory>

class QQuickItem;
class QQuickWidget;
class QTextDocument;
class SelectionWatch;

// Qt Quick's TextEdit, in a Flickable, in a QQuickWidget. The requests go through the TextEdit's
// own QML API (select, insert, selectionStart, text) and the text document it exposes; Qt Quick
// draws with its software renderer where the platform has no OpenGL.
class QuickTextEditControl final : public RichEditControl,
                                   public DirectWays,
                                   public ScenarioWays,
                                   public PersonWays
{
public:
    explicit QuickTextEditControl(QWidget *parent);
    ~QuickTextEditControl() override;

    // Why the view's QML cannot be made here (a QML module missing, say), in French; empty
    // when it can.
    static QString unavailableReason();

    QWidget *widget() const override;
    DirectWays &directWays() override { return *this; }
    ScenarioWays &scenarioWays() override { return *this; }
    PersonWays &personWays() override { return *this; }
    // Peak resident memory of loads shown and laid out (Qt 6.4): the test text, 300-byte lines,
    // empty lines, lines of one unbroken 100,000-byte run.
    MemoryCost memoryCost() const override { return {5.5, 565, 6, 290, 84}; }

    void clear() override;
    void load(const WholeText &text) override;
    bool insertBySevenSteps(const QStringList &lines) override;
    // One edit block on the TextEdit's text document: far faster than its append(), which lays
    // the text out again at every call.
    void append(const QStringList &lines) override;
    QString appendName() const override
    {
        return QStringLiteral("un bloc d'édition sur son textDocument");
    }
    void setPainting(bool on) override;
    // Polishes, syncs and renders the scene now, then paints the widget.
    void paintNow() override;
    void finishLayout() override;
    bool isLaidOut() const override;
    QString text() const override;

    // The TextEdit's append(), which starts a paragraph unless the TextEdit is empty; after a
    // rich load, a cursor at the end of its document, which keeps markup as it is written.
    void appendLine(const QString &line) override;
    QString appendLineName() const override { return QStringLiteral("append() du TextEdit"); }
    void appendText(const QString &text) override;
    // The maximumBlockCount of the TextEdit's text document: the TextEdit follows what the
    // document takes away as it follows any edit. Undo goes off with it, as in the editors.
    bool setOwnLineCap(int lines) override;
    void trimToLines(int lines) override;
    int lineTotal() const override;
    // The view's own scrollToEnd(), in textview.qml.
    void scrollToEnd() override;
    void setWrapping(bool on) override;
    void setMonospace(bool on) override;
    // The highlighter on the TextEdit's text document.
    bool setHighlighting(bool on) override;

    quint32 xWindow() const override;
    // Qt Quick's scene graph backend: software, or OpenGL.
    QString renderer() const override;
    // The widget's focus, and within its scene the TextEdit's active focus.
    void focusView() override;
    // TextEdit blinks as QStyleHints::cursorFlashTime says when it gains the active focus.
    void stopCaretBlink() override;
    // The caret through select(), then the view's own showCaret(), in textview.qml.
    bool placeCaret(int position) override;
    QString plainText() const override;
    // None: the view is a Flickable, which scrolls without a scroll bar.
    QRect scrollBarGroove() const override { return QRect(); }
    void scrollToTop() override;
    bool showsEnd() const override;
    // TextEdit has no find of its own: a Qt Quick application searches its text with QString's
    // and QRegularExpression's, and selects the match, which is what this does.
    bool offersFind(FindMode) const override { return true; }
    int findNext(const QString &pattern, FindMode mode) override;
    // Counted only: TextEdit has no way to show several matches at once.
    int findAll(const QString &pattern, FindMode mode) override;
    bool highlightsMatches() const override { return false; }
    int fontPixels() const override;
    void setFontPixels(int pixels) override;
    // TextEdit's standard key sequences: Ctrl+A, Ctrl+V, Ctrl+Z.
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
    void loadRichText(const RtfDocument &document, int characterLimit) override;
    void replaceText(const QString &text) override;
    void setModifiedFlag(bool modified) override;
    bool modifiedFlag() override;

private:
    // Plain or rich text from now on; the TextEdit converts what it holds when this changes, so
    // the text is emptied first.
    void setRichText(bool rich);
    void setEditText(const QString &text);
    void insertAt(int position, const QString &text);
    int selectionStart() const;
    void appendAtEnd(const QString &text);

    // The selection this control last made, while the TextEdit has not changed it since: reading
    // it back costs two property reads through the meta-object system.
    std::unique_ptr<SelectionWatch> m_selected;
    QQuickWidget *m_view;
    QQuickItem *m_edit = nullptr;
    QTextDocument *m_document = nullptr;
    bool m_rich = false;
    QMetaMethod m_select;
    QMetaMethod m_insert;
    QMetaMethod m_remove;
    QMetaMethod m_clear;
    QMetaMethod m_append;
    QMetaMethod m_scrollToEnd;
    QMetaMethod m_showCaret;
    QMetaMethod m_scrollToTop;
    QMetaMethod m_showsEnd;
    QMetaProperty m_selectionStart;
    QMetaProperty m_selectionEnd;
    QMetaProperty m_text;
    QFont m_windowFont;
    // On no document while highlighting is off.
    CLikeHighlighter m_highlighter;
};
