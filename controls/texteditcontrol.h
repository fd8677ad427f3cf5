#pragma once

#include "clikehighlighter.h"
#include "directways.h"
#include "longruns.h"
#include "personways.h"
#include "richeditcontrol.h"
#include "scenarioways.h"
#include "textbreaks.h"
#include "textdocument.h"
#include "viewfont.h"
#include "widgetpersonways.h"

#include <QFontInfo>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// The requests, the direct ways, the scenario's ways and a person's over one of Qt's two
// text-document editors, QTextEdit and QPlainTextEdit, which share their whole editing API but no
// base class that has it. A paragraph of the document is a line.
template<class Edit>
class TextEditControl : public RichEditControl,
                        public DirectWays,
                        public ScenarioWays,
                        public PersonWays
{
public:
    explicit TextEditControl(QWidget *parent)
        : m_edit(new Edit(parent)), m_windowFont(m_edit->font())
    {
    }

    QWidget *widget() const override { return m_edit; }
    DirectWays &directWays() override { return *this; }
    ScenarioWays &scenarioWays() override { return *this; }
    PersonWays &personWays() override { return *this; }
    Edit *edit() const { return m_edit; }

    void clear() override
    {
        m_edit->setPlainText(QString());
        m_edit->document()->setModified(false);
    }
    void load(const WholeText &text) override { m_edit->setPlainText(text.utf16); }

    bool insertBySevenSteps(const QStringList &lines) override
    {
        QTextDocument *document = m_edit->document();
        for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
            const QString &line = lines.at(i);
            const LineInsertion next = nextLineInsertion(document, line);
            QTextCursor cursor(document);
            cursor.setPosition(next.start);
            m_edit->setTextCursor(cursor);
            m_edit->insertPlainText(next.text);
            if (m_edit->textCursor().selectionStart() != next.start + next.text.size())
                return false;
        }
        return true;
    }

    void append(const QStringList &lines) override
    {
        QTextCursor cursor(m_edit->document());
        cursor.beginEditBlock();
        for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
            const QString &line = lines.at(i);
            cursor.insertText(line);
            cursor.insertBlock();
        }
        cursor.endEditBlock();
    }
    QString appendName() const override { return QStringLiteral("un bloc d'édition"); }

    void setPainting(bool on) override { m_edit->setUpdatesEnabled(on); }
    void paintNow() override { m_edit->viewport()->repaint(); }

    void finishLayout() override { finishDocumentLayout(m_edit->document()); }
    bool isLaidOut() const override { return isDocumentLaidOut(m_edit->document()); }

    QString text() const override { return m_edit->toPlainText(); }

    void appendLine(const QString &line) override { appendAtEnd(line); }
    void appendText(const QString &text) override { appendAtEnd(text); }

    // The document's maximumBlockCount, which both editors keep to as text comes in. Qt turns the
    // document's undo off with a cap, and leaves it off when the cap goes.
    bool setOwnLineCap(int lines) override
    {
        m_edit->document()->setMaximumBlockCount(lines);
        return true;
    }
    void trimToLines(int lines) override { trimDocumentToLines(m_edit->document(), lines); }
    int lineTotal() const override { return documentLineTotal(m_edit->document()); }

    // Moving the caret to the end lays the text out down to it, so that the scroll bar's maximum
    // is the whole text's, bottom margin included.
    void scrollToEnd() override
    {
        m_edit->moveCursor(QTextCursor::End);
        m_edit->ensureCursorVisible();
        m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    }

    void setWrapping(bool on) override
    {
        m_edit->setLineWrapMode(on ? Edit::WidgetWidth : Edit::NoWrap);
    }
    void setMonospace(bool on) override
    {
        m_edit->setFont(on ? monospaceFont(m_windowFont) : m_windowFont);
    }
    bool setHighlighting(bool on) override
    {
        m_highlighter.highlight(on ? m_edit->document() : nullptr);
        return true;
    }

    quint32 xWindow() const override { return xWindowOf(m_edit); }
    QString renderer() const override { return qtWidgetRenderer(); }
    void focusView() override { m_edit->setFocus(Qt::OtherFocusReason); }
    // The editor reads the flash time when it gains the focus: one it has already blinks on
    // until it loses the focus and gains it again.
    void stopCaretBlink() override
    {
        stopApplicationCaretBlink();
        if (m_edit->hasFocus()) {
            m_edit->clearFocus();
            m_edit->setFocus(Qt::OtherFocusReason);
        }
    }

    bool placeCaret(int position) override
    {
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(qBound(0, position, characterCount()));
        m_edit->setTextCursor(cursor);
        m_edit->ensureCursorVisible();
        return true;
    }
    QString plainText() const override { return m_edit->toPlainText(); }

    QRect scrollBarGroove() const override
    {
        return scrollBarGrooveInWindow(m_edit->verticalScrollBar());
    }
    void scrollToTop() override
    {
        m_edit->moveCursor(QTextCursor::Start);
        m_edit->verticalScrollBar()->setValue(0);
    }
    // The caret's rectangle at the end is on the last line, wrapped or not, where the scroll
    // bar's maximum says nothing of a last line taller than the view's bottom margin.
    bool showsEnd() const override
    {
        QTextCursor end(m_edit->document());
        end.movePosition(QTextCursor::End);
        return m_edit->viewport()->rect().intersects(m_edit->cursorRect(end));
    }

    bool offersFind(FindMode) const override { return true; }
    int findNext(const QString &pattern, FindMode mode) override
    {
        const QTextCursor found
                = findInDocument(m_edit->document(), pattern, mode, m_edit->textCursor());
        if (found.isNull())
            return -1;
        m_edit->setTextCursor(found);
        m_edit->ensureCursorVisible();
        return found.selectionStart();
    }
    // The matches as extra selections in the selection's colours, as an editor's "highlight
    // all" shows them; they replace those of an earlier find.
    int findAll(const QString &pattern, FindMode mode) override
    {
        QList<QTextEdit::ExtraSelection> shown;
        const QPalette palette = m_edit->palette();
        for (const QTextCursor &match : findAllInDocument(m_edit->document(), pattern, mode)) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = match;
            selection.format.setBackground(palette.color(QPalette::Active, QPalette::Highlight));
            selection.format.setForeground(
                    palette.color(QPalette::Active, QPalette::HighlightedText));
            shown.append(selection);
        }
        m_edit->setExtraSelections(shown);
        return int(shown.size());
    }
    bool highlightsMatches() const override { return true; }

    // The editor's default font; the characters of a rich text that carry a size of their own
    // keep it. The monospace setting sets the window font's size again.
    int fontPixels() const override { return QFontInfo(m_edit->font()).pixelSize(); }
    void setFontPixels(int pixels) override
    {
        QFont font = m_edit->font();
        font.setPixelSize(pixels);
        m_edit->setFont(font);
    }

    Chord selectAllChord() const override { return qtSelectAllChord(); }
    Chord pasteChord() const override { return qtPasteChord(); }
    Chord undoChord() const override { return qtUndoChord(); }

protected:
    // The line or lines as the new last ones, in the editor's own way.
    virtual void appendAtEnd(const QString &text) = 0;
    // Hands the settings of the scenario's ways on to a document that replaces the editor's.
    void keepSettingsIn(QTextDocument *fresh, const QTextDocument *previous)
    {
        if (const int cap = previous->maximumBlockCount())
            fresh->setMaximumBlockCount(cap);
        if (m_highlighter.document() == previous)
            m_highlighter.setDocument(fresh);
    }

    int paragraphCount() override { return m_edit->document()->blockCount(); }

    int paragraphStart(int paragraph) override
    {
        const QTextBlock block = m_edit->document()->findBlockByNumber(paragraph);
        return block.isValid() ? block.position() : -1;
    }

    int paragraphLength(int position) override
    {
        return m_edit->document()->findBlock(position).length() - 1;
    }

    QString paragraphText(int paragraph) override
    {
        return m_edit->document()->findBlockByNumber(paragraph).text();
    }

    // The document counts one more character than it holds: the end of its last paragraph.
    int characterCount() override { return m_edit->document()->characterCount() - 1; }

    void select(int start, int end) override
    {
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(start);
        if (end != start)
            cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(cursor);
    }

    Selection currentSelection() override
    {
        const QTextCursor cursor = m_edit->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }

    void insertAtSelection(const QString &text) override
    {
        if (text.size() <= longRun || !hasLongRun(text)) {
            m_edit->insertPlainText(text);
            return;
        }
        // The same insertion, with the long paragraphs marked before they are laid out.
        QTextCursor insertion = m_edit->textCursor();
        insertion.beginEditBlock();
        const int from = insertion.selectionStart();
        insertion.insertText(text);
        keepLongRunsUnwrapped(m_edit->document(), from, insertion.position());
        insertion.endEditBlock();
        m_edit->setTextCursor(insertion);
    }

    void loadPlainText(const QString &text) override
    {
        if (text.size() <= longRun || !hasLongRun(text)) {
            m_edit->setPlainText(text);
            return;
        }
        // What setPlainText does, in one edit block, so that the long paragraphs are marked
        // before the first layout.
        QTextDocument *document = m_edit->document();
        const bool undo = document->isUndoRedoEnabled();
        m_edit->setPlainText(QString());
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        cursor.insertText(singleBreaks(text));
        keepLongRunsUnwrapped(document, 0, cursor.position());
        cursor.endEditBlock();
        document->setUndoRedoEnabled(undo);
        m_edit->moveCursor(QTextCursor::Start);
    }

    void replaceText(const QString &text) override { m_edit->setPlainText(text); }
    void setModifiedFlag(bool modified) override { m_edit->document()->setModified(modified); }
    bool modifiedFlag() override { return m_edit->document()->isModified(); }

private:
    Edit *m_edit;
    const QFont m_windowFont;
    // On no document while highlighting is off.
    CLikeHighlighter m_highlighter;
};
