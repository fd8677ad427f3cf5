#include "trichedit.h"

#include "exception.h"
#include "memoryroom.h"
#include "textcodec.h"
#include "tmemorystream.h"

#include <algorithm>
#include <cstring>

int TRichEditStrings::Count() const
{
    int count = m_control.lineCount();
    if (m_control.lineLength(m_control.lineIndex(count - 1)) == 0)
        --count;
    return count;
}

std::string TRichEditStrings::Get(int index) const
{
    return encodeAnsiText(m_control.line(index));
}

void TRichEditStrings::Clear()
{
    m_control.setText(QString());
    m_control.setModified(false);
}

void TRichEditStrings::Insert(int index, const std::string &line)
{
    if (m_control.refillDeadline().stopsBefore(index))
        throw ERefillStopped(
                QStringLiteral("Remplissage arrêté à la ligne %1 : limite de temps dépassée")
                        .arg(index + 1));
    // The control takes LF as a line break as well as CR LF; a line with no break of its own
    // then goes in as one character more than its text, and nothing needs recounting. Every line
    // is decoded into the same buffer, which keeps its memory from one line to the next.
    QString &inserted = m_inserted;
    decodeAnsiText(line.data(), qsizetype(line.size()), &inserted);
    int start = index >= 0 ? m_control.lineIndex(index) : -1;
    if (start >= 0) {
        inserted.append(u'\n');
    } else {
        // No line there: the new one goes after the last line, which must not be empty.
        start = index > 0 ? m_control.lineIndex(index - 1) : -1;
        const int length = start >= 0 ? m_control.lineLength(start) : 0;
        if (length == 0)
            throw EStringListError(QStringLiteral("Indice de liste hors limites (%1)").arg(index));
        start += length;
        inserted.prepend(u'\n');
    }
    // Only a CR makes the control store fewer characters than it was given.
    const bool hasBreaks = std::memchr(line.data(), '\r', line.size()) != nullptr;
    const int stored = hasBreaks ? RichEditControl::storedLength(inserted) : int(inserted.size());
    m_control.setSelection(start, start);
    m_control.replaceSelection(inserted);
    if (m_control.selection().start != start + stored)
        throw EOutOfResources(QStringLiteral("Erreur d'insertion de ligne dans le RichEdit"));
}

void TRichEditStrings::LoadFromStream(TMemoryStream &stream)
{
    m_control.setTextLimit(LoadedTextLimit);
    const char *data = stream.Remaining();
    const qint64 size = stream.RemainingSize();
    // Before the widget sees the text: Qt's text document, for one, does not survive running out.
    if (size > m_largestLoad)
        requireMemory(m_control.loadMemory(data, size),
                      QStringLiteral("charger ce texte de %1 dans la vue").arg(memorySizeText(size)));
    if (!m_control.streamIn(data, size, RichEditControl::StreamFormat::RichText)
        && !m_control.streamIn(data, size, RichEditControl::StreamFormat::PlainText))
        throw EStreamError(QStringLiteral("Erreur de chargement du flux dans le RichEdit"));
    m_largestLoad = std::max(m_largestLoad, size);
    stream.SetPosition(stream.Size());
}

void TRichEditStrings::SetUpdateState(bool updating)
{
    m_control.setRedraw(!updating);
    if (!updating)
        m_control.redraw();
}

TRichEdit::TRichEdit(std::unique_ptr<RichEditControl> control)
    : m_control(std::move(control)), m_lines(*m_control)
{
}
