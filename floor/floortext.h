#pragma once

#include <string>
#include <vector>

// The floor's text: its lines, the caret and the first line shown. It holds ASCII only, one cell a
// character as the core font draws it, so that the caret's column is its byte; a character beyond
// ASCII read from a file is kept as '?'. Each edit says what it leaves to draw again, as little as
// a toolkit's view would: the caret's line alone where nothing else moved, else the whole view.
class FloorText
{
public:
    enum class Redraw { Nothing, Line, View };

    // A text of a few lines of its own.
    FloorText();
    // A UTF-8 text, its lines ended by LF or CRLF; a last LF ends the last line.
    explicit FloorText(const std::string &utf8);

    void setRows(int rows);

    Redraw insert(char character);
    Redraw splitLine();
    Redraw deleteBack();
    Redraw moveLines(int lines); // up where negative, the column kept as far as the line allows
    Redraw movePages(int pages);
    Redraw toLineStart();
    Redraw toLineEnd();
    Redraw toTextStart();
    Redraw toTextEnd();
    Redraw scroll(int lines); // the caret where it was, shown or not

    int lineCount() const { return int(m_lines.size()); }
    const std::string &line(int index) const { return m_lines[std::size_t(index)]; }
    int caretLine() const { return m_caretLine; }
    int caretColumn() const { return m_caretColumn; }
    int topLine() const { return m_topLine; }
    int rows() const { return m_rows; }
    // The lines joined by LF, as a person would copy them.
    std::string text() const;

private:
    // Scrolls so that the caret's line is shown; View where that scrolled, else shown.
    Redraw showCaret(Redraw shown);
    std::string &caretText() { return m_lines[std::size_t(m_caretLine)]; }
    int lastTop() const;

    std::vector<std::string> m_lines;
    int m_caretLine = 0;
    int m_caretColumn = 0;
    int m_topLine = 0;
    int m_rows = 1;
};
