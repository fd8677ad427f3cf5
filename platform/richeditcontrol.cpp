#include "richeditcontrol.h"

#include "rtfdocumentwriter.h"
#include "rtfreader.h"
#include "textcodec.h"

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

QString normalizedBreaks(QString text)
{
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
}

// Longer than any word a view wraps. Qt's word-or-anywhere wrapping looks for the end of such a
// run again for every screen line it makes of it, which costs the square of the run's length: a
// paragraph that holds one is laid out without wrapping instead, and scrolls sideways.
constexpr qsizetype longRun = 4096;

// Whether the text holds more than longRun characters in a row with no space, tab or break,
// counted exactly.
bool countsLongRun(const QString &text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    qsizetype runStart = 0; // just after the last space or control character
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        // Two bits per unit at or below the space.
        const int breaks = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(block, space), zero));
        if (breaks == 0) {
            if (i + 8 - runStart > longRun)
                return true;
            continue;
        }
        if (i + __builtin_ctz(unsigned(breaks)) / 2 - runStart > longRun)
            return true;
        runStart = i + (31 - __builtin_clz(unsigned(breaks))) / 2 + 1;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] <= 0x20)
            runStart = i + 1;
        else if (i + 1 - runStart > longRun)
            return true;
    }
    return false;
}

// Whether the units hold a space or a control character; ordinary text has one within a few.
bool hasBreak(const char16_t *units, qsizetype size)
{
    return std::any_of(units, units + size, [](char16_t unit) { return unit <= 0x20; });
}

// Whether the text holds more than longRun characters in a row with no space, tab or break. Such
// a run covers at least one whole slice of longRun / 2 aligned characters, so the slices are
// looked at first, each only up to its first space; the exact count runs only when one has none.
bool hasLongRun(const QString &text)
{
    constexpr qsizetype slice = longRun / 2;
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype start = 0; start + slice <= text.size(); start += slice)
        if (!hasBreak(units + start, slice))
            return countsLongRun(text);
    return false;
}

// Marks the paragraphs from..to that hold a long run as not to be wrapped; inside an edit block,
// before anything lays them out.
void keepLongRunsUnwrapped(QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() <= longRun || !hasLongRun(block.text()))
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setNonBreakableLines(true);
        cursor.setBlockFormat(format);
    }
}

} // namespace

RichEditControl::RichEditControl(QWidget *parent) : m_edit(new QTextEdit(parent))
{
    m_edit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_edit->setAcceptRichText(true);
    // Tab moves the focus along the window's tab order instead of typing a tab.
    m_edit->setTabChangesFocus(true);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection is hidden while the view does not have the focus.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    m_edit->setPalette(palette);
}

int RichEditControl::lineCount()
{
    count(Request::LineCount);
    return m_edit->document()->blockCount();
}

int RichEditControl::lineIndex(int line)
{
    count(Request::LineIndex);
    const QTextBlock block = m_edit->document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}

int RichEditControl::lineLength(int position)
{
    count(Request::LineLength);
    if (position < 0)
        return 0;
    const QTextBlock block = m_edit->document()->findBlock(position);
    return block.isValid() ? block.length() - 1 : 0;
}

QString RichEditControl::line(int line)
{
    count(Request::GetLine);
    const QTextBlock block = m_edit->document()->findBlockByNumber(line);
    return block.isValid() ? block.text() : QString();
}

void RichEditControl::setSelection(int start, int end)
{
    count(Request::SetSelection);
    const int last = storedCharacters();
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(qBound(0, start, last));
    if (end != start)
        cursor.setPosition(qBound(0, end, last), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

RichEditControl::Selection RichEditControl::selection()
{
    count(Request::GetSelection);
    const QTextCursor cursor = m_edit->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void RichEditControl::replaceSelection(const QString &text)
{
    count(Request::ReplaceSelection);
    QString stored = normalizedBreaks(text);
    const QTextCursor cursor = m_edit->textCursor();
    const qint64 room = qint64(m_textLimit) - storedCharacters()
            + (cursor.selectionEnd() - cursor.selectionStart());
    if (stored.size() > room)
        stored.truncate(qMax<qint64>(0, room));
    if (stored.size() <= longRun || !hasLongRun(stored)) {
        m_edit->insertPlainText(stored);
        return;
    }
    // The same insertion, with the long paragraphs marked before they are laid out.
    QTextCursor insertion = m_edit->textCursor();
    insertion.beginEditBlock();
    const int from = insertion.selectionStart();
    insertion.insertText(stored);
    keepLongRunsUnwrapped(m_edit->document(), from, insertion.position());
    insertion.endEditBlock();
    m_edit->setTextCursor(insertion);
}

bool RichEditControl::streamIn(const char *data, qint64 size, StreamFormat format)
{
    count(Request::StreamIn);
    if (format == StreamFormat::PlainText)
        return loadPlainText(data, size);
    return loadRichText(data, size);
}

bool RichEditControl::loadRichText(const char *data, qint64 size)
{
    RtfDocument rtf;
    QString error;
    if (!readRtf(data, size, &rtf, &error))
        return false;
    m_edit->clear();
    writeRtfDocument(rtf, m_edit->document(), m_textLimit);
    m_edit->document()->setModified(false);
    return true;
}

bool RichEditControl::loadPlainText(const char *data, qint64 size)
{
    // QTextEdit takes CR LF, lone CR and lone LF as one paragraph break each, so the text needs
    // its breaks made single only when it has to be cut at the limit.
    decodePlainText(data, size, &m_plainText);
    if (m_plainText.size() > m_textLimit) {
        m_plainText = normalizedBreaks(std::move(m_plainText));
        m_plainText.truncate(qMin<qsizetype>(m_plainText.size(), m_textLimit));
    }
    if (m_plainText.size() > longRun && hasLongRun(m_plainText)) {
        loadWithLongRuns(m_plainText);
        return true;
    }
    m_edit->setPlainText(m_plainText);
    return true;
}

void RichEditControl::loadWithLongRuns(const QString &text)
{
    // What setPlainText does, in one edit block, so that the long paragraphs are marked before
    // the first layout.
    QTextDocument *document = m_edit->document();
    const bool undo = document->isUndoRedoEnabled();
    m_edit->setPlainText(QString());
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.insertText(normalizedBreaks(text));
    keepLongRunsUnwrapped(document, 0, cursor.position());
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    m_edit->moveCursor(QTextCursor::Start);
}

void RichEditControl::setTextLimit(int limit)
{
    count(Request::LimitText);
    m_textLimit = limit > 0 ? limit : DefaultTextLimit;
}

int RichEditControl::textLimit()
{
    count(Request::GetLimitText);
    return m_textLimit;
}

void RichEditControl::setText(const QString &text)
{
    count(Request::SetText);
    m_edit->setPlainText(text);
}

void RichEditControl::setModified(bool modified)
{
    count(Request::SetModified);
    m_edit->document()->setModified(modified);
}

bool RichEditControl::isModified()
{
    count(Request::GetModified);
    return m_edit->document()->isModified();
}

void RichEditControl::setRedraw(bool on)
{
    count(Request::SetRedraw);
    m_edit->setUpdatesEnabled(on);
}

void RichEditControl::redraw()
{
    count(Request::Redraw);
    m_edit->viewport()->repaint();
}

quint64 RichEditControl::totalRequestCount() const
{
    return std::accumulate(m_requests.begin(), m_requests.end(), quint64(0));
}

int RichEditControl::storedLength(const QString &text)
{
    return int(text.size() - text.count(QStringLiteral("\r\n")));
}

int RichEditControl::storedCharacters() const
{
    // The document counts one more character than it holds: the end of its last paragraph.
    return m_edit->document()->characterCount() - 1;
}
