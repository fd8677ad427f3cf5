/*
 * Implements line lists in two layers: TStrings builds its operations on the virtual Count, Get
 * and Insert, and TStringList replaces several with direct work on its vector. Text leaves with CR
 * LF after each line and comes back through splitLines, which accepts other breaks too. Changes
 * made in bulk run inside an update bracket.
 */
#include "tstrings.h"

#include "exception.h"
#include "tmemorystream.h"

#include <algorithm>

int TStrings::Add(const std::string &line)
{
    const int index = Count();
    Insert(index, line);
    return index;
}

void TStrings::AddStrings(const TStrings &source)
{
    UpdateBracket bracket(*this);
    // Taken once, before anything is added: a list of 3 lines appended to itself ends with 6
    // instead of growing without end.
    const int count = source.Count();
    // A list appended to itself grows as it is read: each of its lines is copied before it goes in.
    const bool itself = &source == this;
    for (int i = 0; i < count; ++i) {
        if (const std::string *line = itself ? nullptr : source.storedLine(i))
            Add(*line);
        else
            Add(source.Get(i));
    }
}

void TStrings::Assign(const TStrings &source)
{
    if (&source == this)
        return; // clearing first would lose every line
    // AddStrings opens its own bracket inside this one, so from 0 the count goes 1, 2, 1, 0 and
    // SetUpdateState hears one start and one end for the clearing and the refill together.
    UpdateBracket bracket(*this);
    Clear();
    AddStrings(source);
}

std::string TStrings::Text() const
{
    std::string text;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SaveToStream(TMemoryStream &stream) const
{
    const std::string text = Text();
    stream.Write(text.data(), qint64(text.size()));
}

void TStrings::LoadFromFile(const std::string &fileName)
{
    TMemoryStream stream;
    // A file that cannot be read throws here, before the present lines are touched.
    stream.LoadFromFile(fileName);
    LoadFromStream(stream);
}

void TStrings::BeginUpdate()
{
    if (m_updateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // An EndUpdate with no open bracket does nothing, so the count never goes below 0.
    if (m_updateCount > 0 && --m_updateCount == 0)
        SetUpdateState(false);
}

std::string TStringList::Get(int index) const
{
    return *storedLine(index);
}

const std::string *TStringList::storedLine(int index) const
{
    // In an empty list the limit is -1, which refuses every index.
    checkIndex(index, Count() - 1);
    return &m_lines[size_t(index)];
}

void TStringList::Insert(int index, const std::string &line)
{
    // The limit is one higher than for reading: with 3 lines, index 3 is valid and appends.
    checkIndex(index, Count());
    m_lines.insert(m_lines.begin() + index, line);
}

int TStringList::Add(const std::string &line)
{
    m_lines.push_back(line);
    return Count() - 1;
}

void TStringList::SetCapacity(int capacity)
{
    if (capacity > 0)
        m_lines.reserve(size_t(capacity));
}

size_t TStringList::textSize() const
{
    size_t size = 0;
    // The 2 is the CR LF that Text and SaveToStream put after each line; the size must match what
    // they write.
    for (const std::string &line : m_lines)
        size += line.size() + 2;
    return size;
}

std::string TStringList::Text() const
{
    std::string text;
    text.reserve(textSize());
    for (const std::string &line : m_lines) {
        text.append(line);
        text.append("\r\n", 2);
    }
    return text;
}

void TStringList::SaveToStream(TMemoryStream &stream) const
{
    const qint64 start = stream.Position();
    const qint64 end = start + qint64(textSize());
    // Only grows the stream, so bytes beyond the written text stay. It must come before Memory(),
    // since resizing can move the buffer.
    if (end > stream.Size())
        stream.SetSize(end);
    char *out = stream.Memory() + start;
    for (const std::string &line : m_lines) {
        out = std::copy(line.begin(), line.end(), out);
        *out++ = '\r';
        *out++ = '\n';
    }
    stream.SetPosition(end);
}

void TStringList::LoadFromStream(TMemoryStream &stream)
{
    m_lines = splitLines(stream.Remaining(), size_t(stream.RemainingSize()));
    stream.SetPosition(stream.Size());
}

void TStringList::checkIndex(int index, int limit) const
{
    if (index < 0 || index > limit)
        throw EStringListError(QStringLiteral("Indice de liste hors limites (%1)").arg(index));
}

// Each break closes the line before it, so breaks in a row give empty lines: "a\r\n\nb\r" yields
// "a", "" and "b".
std::vector<std::string> splitLines(const char *data, size_t size)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.emplace_back(data + start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add
        // an empty line.
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no break after it.
    if (start < size)
        lines.emplace_back(data + start, size - start);
    return lines;
}
