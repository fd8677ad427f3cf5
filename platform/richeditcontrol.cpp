#include "richeditcontrol.h"

#include "rtfdocumentwriter.h"
#include "rtfreader.h"
#include "textcodec.h"

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <numeric>

namespace {

QString normalizedBreaks(QString text)
{
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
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
    m_edit->insertPlainText(stored);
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
    m_edit->setPlainText(m_plainText);
    return true;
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
