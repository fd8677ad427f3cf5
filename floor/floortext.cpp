/*
 * Edits a text held as a vector of lines, with a caret and the first line shown, and reports how
 * much of the view each change leaves to draw. The constructors leave at least one line and no
 * edit removes the last, so the caret always has a line to stand on. Edits and caret moves change
 * the lines and the caret first, then go through showCaret(), which scrolls as little as shows the
 * caret; scroll() alone moves the view without it.
 */
#include "floortext.h"

#include <algorithm>

namespace {

// What the floor shows when given no text: a function as a code editor holds one, lines short
// and long, indented and empty.
const char *const ownText[] = {
        "// Counts the lines of a buffer, the last one even without its LF.",
        "static int countLines(const char *text, int size)",
        "{",
        "    int lines = 0;",
        "    for (int i = 0; i < size; ++i) {",
        "        if (text[i] == '\\n')",
        "            ++lines;",
        "    }",
        "    return size > 0 && text[size - 1] != '\\n' ? lines + 1 : lines;",
        "}",
};

bool continuesCharacter(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

} // namespace

FloorText::FloorText() : m_lines(std::begin(ownText), std::end(ownText)) { }

FloorText::FloorText(const std::string &utf8)
{
    std::string line;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(line);
            line.clear();
        } else if (byte < 0x80) {
            line += c;
        } else if (!continuesCharacter(byte)) {
            // Only a character's first byte gives the '?', its continuation bytes being skipped:
            // the two bytes 0xC3 0xA9 become one '?', so that a cell still stands for one
            // character.
            line += '?';
        }
    }
    // A final LF adds no empty line: "a\n" gives one line. An empty text still gets one, for the
    // caret.
    if (!line.empty() || m_lines.empty())
        m_lines.push_back(line);
}

void FloorText::setRows(int rows)
{
    m_rows = std::max(1, rows);
    m_topLine = std::min(m_topLine, lastTop());
}

FloorText::Redraw FloorText::insert(char character)
{
    caretText().insert(std::size_t(m_caretColumn), 1, character);
    ++m_caretColumn;
    return showCaret(Redraw::Line);
}

FloorText::Redraw FloorText::splitLine()
{
    const std::string rest = caretText().substr(std::size_t(m_caretColumn));
    caretText().erase(std::size_t(m_caretColumn));
    m_lines.insert(m_lines.begin() + m_caretLine + 1, rest);
    ++m_caretLine;
    m_caretColumn = 0;
    return showCaret(Redraw::View);
}

FloorText::Redraw FloorText::deleteBack()
{
    if (m_caretColumn > 0) {
        --m_caretColumn;
        caretText().erase(std::size_t(m_caretColumn), 1);
        return showCaret(Redraw::Line);
    }
    if (m_caretLine == 0)
        return Redraw::Nothing;
    // A copy, since the erase destroys the line it comes from.
    const std::string joined = caretText();
    m_lines.erase(m_lines.begin() + m_caretLine);
    --m_caretLine;
    m_caretColumn = int(caretText().size());
    caretText() += joined;
    return showCaret(Redraw::View);
}

FloorText::Redraw FloorText::moveLines(int lines)
{
    m_caretLine = std::clamp(m_caretLine + lines, 0, lineCount() - 1);
    m_caretColumn = std::min(m_caretColumn, int(caretText().size()));
    return showCaret(Redraw::View);
}

FloorText::Redraw FloorText::movePages(int pages)
{
    // The view scrolls before the caret moves as far, so that a caret in view keeps its row unless
    // an end of the text stops either of them.
    m_topLine = std::clamp(m_topLine + pages * m_rows, 0, lastTop());
    return moveLines(pages * m_rows);
}

FloorText::Redraw FloorText::toLineStart()
{
    m_caretColumn = 0;
    return showCaret(Redraw::View);
}

FloorText::Redraw FloorText::toLineEnd()
{
    m_caretColumn = int(caretText().size());
    return showCaret(Redraw::View);
}

FloorText::Redraw FloorText::toTextStart()
{
    m_caretLine = 0;
    return toLineStart();
}

FloorText::Redraw FloorText::toTextEnd()
{
    m_caretLine = lineCount() - 1;
    return toLineEnd();
}

FloorText::Redraw FloorText::scroll(int lines)
{
    const int top = std::clamp(m_topLine + lines, 0, lastTop());
    if (top == m_topLine)
        return Redraw::Nothing;
    m_topLine = top;
    return Redraw::View;
}

std::string FloorText::text() const
{
    std::string joined;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += m_lines[i];
    }
    return joined;
}

FloorText::Redraw FloorText::showCaret(Redraw shown)
{
    const int top = std::clamp(m_topLine, m_caretLine - m_rows + 1, m_caretLine);
    if (top == m_topLine)
        return shown;
    m_topLine = top;
    return Redraw::View;
}

int FloorText::lastTop() const
{
    return std::max(0, lineCount() - m_rows);
}
