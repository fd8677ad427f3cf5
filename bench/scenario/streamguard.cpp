#include "streamguard.h"

#include <QLocale>

#include <algorithm>

namespace {

// A string's header and its slot in the list, beside its characters.
constexpr qint64 lineOverheadBytes = 32;

QString count(qint64 value)
{
    return QLocale(QLocale::French).toString(value);
}

} // namespace

qint64 queuedBatchBytes(qint64 lines, qint64 characters)
{
    return lines * lineOverheadBytes + 2 * characters;
}

qint64 appendedBatchBytes(qint64 lines, qint64 characters)
{
    return queuedBatchBytes(lines, characters) + 2 * (characters + lines);
}

qint64 viewTextBytes(const MemoryCost &cost, qint64 lines, qint64 characters)
{
    return estimatedMemory(cost, TextShape{characters + lines, lines, 0});
}

StreamGuard::StreamGuard(const Settings &settings) : m_settings(settings) { }

qint64 StreamGuard::keptLines() const
{
    return m_settings.cap > 0 ? std::min<qint64>(m_lines, m_settings.cap) : m_lines;
}

qint64 StreamGuard::keptCharacters() const
{
    // The oldest batch may be partly trimmed: its lines are taken to be of its mean length.
    if (m_settings.cap <= 0 || m_lines <= m_settings.cap || m_batches.empty())
        return m_characters;
    const Batch &oldest = m_batches.front();
    const qint64 gone = m_lines - m_settings.cap;
    return m_characters - oldest.characters * gone / oldest.lines;
}

qint64 StreamGuard::heldBytes(int lines, qint64 characters, qint64 queued) const
{
    // Appended and trimmed, the view holds at most its cap.
    qint64 viewLines = keptLines() + lines;
    qint64 viewCharacters = keptCharacters() + characters;
    if (m_settings.cap > 0 && viewLines > m_settings.cap) {
        viewCharacters = viewCharacters * m_settings.cap / viewLines;
        viewLines = m_settings.cap;
    }
    return viewTextBytes(m_settings.cost, viewLines, viewCharacters)
            + appendedBatchBytes(lines, characters) + queued * queuedBatchBytes(lines, characters);
}

QString StreamGuard::refusal(int lines, qint64 characters, qint64 queued) const
{
    // Before the trim: the widget holds the batch with what it had, and each line's break.
    const qint64 viewLines = keptLines() + lines;
    const qint64 viewCharacters = keptCharacters() + characters + viewLines;
    if (viewCharacters > m_settings.textLimit)
        return QStringLiteral("la vue de %1 passerait les %2 caractères qu'elle tient au plus "
                              "(%3 lignes)")
                .arg(m_settings.widget, count(m_settings.textLimit), count(viewLines));
    const qint64 held = heldBytes(lines, characters, queued);
    if (memoryFits(held, m_settings.room))
        return {};
    const qint64 kept
            = m_settings.cap > 0 ? std::min<qint64>(viewLines, m_settings.cap) : viewLines;
    return memoryRefusal(held,
                         QStringLiteral("le flux dans %1, %2 lignes gardées, un lot de %3 "
                                        "lignes ajouté et %4 en attente")
                                 .arg(m_settings.widget, count(kept), count(lines), count(queued)),
                         m_settings.room);
}

void StreamGuard::appended(int lines, qint64 characters)
{
    m_batches.push_back({lines, characters});
    m_lines += lines;
    m_characters += characters;
    // Whole batches beyond the cap are gone; the oldest left may be partly gone.
    while (m_settings.cap > 0 && m_batches.size() > 1
           && m_lines - m_batches.front().lines >= m_settings.cap) {
        m_lines -= m_batches.front().lines;
        m_characters -= m_batches.front().characters;
        m_batches.pop_front();
    }
}

qint64 StreamGuard::queueRoom(int lines, qint64 characters) const
{
    if (m_settings.room.bytes < 0)
        return std::numeric_limits<qint64>::max();
    // The rule's margin: what is held, and a quarter of it more, within the room.
    const qint64 allowed = m_settings.room.bytes - m_settings.room.bytes / 5;
    const qint64 held = heldBytes(lines, characters, 0);
    const qint64 each = std::max<qint64>(1, queuedBatchBytes(lines, characters));
    qint64 room = held > allowed ? 0 : (allowed - held) / each;
    // The rule's rounding, a byte here or there, decides the last batch.
    while (room > 0 && !memoryFits(heldBytes(lines, characters, room), m_settings.room))
        --room;
    return room;
}
