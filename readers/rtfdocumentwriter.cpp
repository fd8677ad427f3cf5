#include "rtfdocumentwriter.h"

#include "longruns.h"
#include "rtfreader.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const RtfColor *colorAt(const RtfDocument &rtf, int index)
{
    if (index <= 0 || size_t(index) >= rtf.colors.size() || rtf.colors[size_t(index)].automatic)
        return nullptr;
    return &rtf.colors[size_t(index)];
}

QTextCharFormat charFormat(const RtfDocument &rtf, const RtfCharFormat &format)
{
    QTextCharFormat result;
    if (format.bold)
        result.setFontWeight(QFont::Bold);
    if (format.italic)
        result.setFontItalic(true);
    if (format.underline)
        result.setFontUnderline(true);
    if (format.strike)
        result.setFontStrikeOut(true);
    if (const auto font = rtf.fonts.find(format.font);
        font != rtf.fonts.end() && !font->second.isEmpty())
        result.setFontFamilies({font->second});
    if (format.halfPoints > 0)
        result.setFontPointSize(format.halfPoints / 2.0);
    if (const RtfColor *color = colorAt(rtf, format.color))
        result.setForeground(QColor(color->red, color->green, color->blue));
    if (const RtfColor *color = colorAt(rtf, format.highlight))
        result.setBackground(QColor(color->red, color->green, color->blue));
    return result;
}

// A table row's cells, each its paragraphs of runs.
using CellParagraph = std::vector<const RtfRun *>;
using TableCell = std::vector<CellParagraph>;
using TableRow = std::vector<TableCell>;

// Beyond so many cells a document's tables read as tabs and lines, as in plain text: a view lays a
// table out whole, at some 70 µs a cell, and a file of a million one-cell rows would take it
// minutes. So that a file's load stays in proportion to its size, its tables have a cell for
// every 64 of its bytes (a word processor writes hundreds a cell), and never more than 20,000.
qsizetype maxTableCells(const RtfDocument &rtf)
{
    return std::clamp<qsizetype>(rtf.sourceSize / 64, 256, 20000);
}

// Beyond so many changes of format the rest of a document's text keeps the format it has: a view
// lays out and shapes each run of a paragraph apart, at some 11 µs a run, and a file that changed
// format at every character took 2.4 s a megabyte to show. So that a file's load stays in
// proportion to its size, a document has a run for every 10 of its bytes (word processors write a
// hundred and more a run, a highlighter's coloured source code 13), and never fewer than 4096.
qsizetype maxFormatRuns(const RtfDocument &rtf)
{
    return std::max<qsizetype>(rtf.sourceSize / 10, 4096);
}

// Qt lays a block out whole, and its page arithmetic cannot hold a block taller than 2^23 pixels:
// the line that would pass that height is pushed to a next page that never comes, for ever (a
// paragraph of 450,000 line breaks, at 19 pixels a line, hangs a view). So every thousandth line
// break of a paragraph starts a block instead, which shows the same, as blocks have no spacing
// here: a thousand lines even of the largest size a view shows stay under a third of that height.
constexpr int maxLineBreaksPerBlock = 1000;

// The paragraphs first..last as a row, split at the runs that end cells.
TableRow tableRow(const RtfDocument &rtf, size_t first, size_t last)
{
    TableRow row(1, TableCell(1));
    for (size_t index = first; index <= last; ++index) {
        if (index > first)
            row.back().emplace_back();
        for (const RtfRun &run : rtf.paragraphs[index].runs) {
            if (!run.cellEnds) {
                row.back().back().push_back(&run);
                continue;
            }
            for (qsizetype tab = 0; tab < run.text.size(); ++tab)
                row.emplace_back(1);
        }
    }
    return row;
}

// Where the row that starts at first ends: the paragraph that ends it, or, where there is none,
// the first paragraph out of the table (no row starts before it either).
struct RowEnd
{
    bool found;
    size_t index;
};

RowEnd rowEnd(const RtfDocument &rtf, size_t first)
{
    size_t index = first;
    for (; index < rtf.paragraphs.size() && rtf.paragraphs[index].inTable; ++index) {
        if (rtf.paragraphs[index].endsRow)
            return {true, index};
    }
    return {false, index};
}

class DocumentWriter
{
public:
    DocumentWriter(const RtfDocument &rtf, QTextDocument *document, int characterLimit,
                   RtfTables tables)
        : m_rtf(rtf), m_cursor(document), m_room(characterLimit), m_tables(tables)
    {
    }

    void write();

private:
    bool paragraphBreak();
    void writeRun(const RtfRun &run);
    void insertText(const QString &text);
    size_t writeTable(size_t first);

    const RtfDocument &m_rtf;
    QTextCursor m_cursor;
    qint64 m_room;
    RtfTables m_tables;
    qsizetype m_formatRuns = 0; // changes of format written
    std::optional<RtfCharFormat> m_format; // the last one
    QTextCharFormat m_charFormat; // and as the view takes it
    qsizetype m_tableCells = 0;
    int m_lineBreaks = 0; // in the block being written
    size_t m_noRowBefore = 0; // no row starts before this paragraph
    bool m_first = true;
};

// A break before every paragraph but the first; false once the limit is reached.
bool DocumentWriter::paragraphBreak()
{
    m_lineBreaks = 0;
    if (std::exchange(m_first, false))
        return true;
    if (m_room-- <= 0)
        return false;
    m_cursor.insertBlock();
    return true;
}

void DocumentWriter::writeRun(const RtfRun &run)
{
    if (m_room <= 0)
        return;
    const QString text = run.text.size() > m_room ? run.text.left(m_room) : run.text;
    if (!m_format || (!(run.format == *m_format) && m_formatRuns < maxFormatRuns(m_rtf))) {
        ++m_formatRuns;
        m_format = run.format;
        m_charFormat = charFormat(m_rtf, run.format);
    }
    insertText(text);
    m_room -= text.size();
}

void DocumentWriter::insertText(const QString &text)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QChar::LineSeparator); at >= 0;
         at = text.indexOf(QChar::LineSeparator, at + 1)) {
        if (++m_lineBreaks < maxLineBreaksPerBlock)
            continue;
        m_cursor.insertText(text.mid(from, at - from), m_charFormat);
        m_cursor.insertBlock();
        m_lineBreaks = 0;
        from = at + 1;
    }
    m_cursor.insertText(from == 0 ? text : text.mid(from), m_charFormat);
}

// Writes the rows that follow one another from first as one table, and returns the index of
// the paragraph after them, or first where they are too many to be a table.
size_t DocumentWriter::writeTable(size_t first)
{
    if (m_tableCells > maxTableCells(m_rtf) || first < m_noRowBefore)
        return first;
    std::vector<TableRow> rows;
    size_t next = first;
    qsizetype cells = 0;
    int columns = 1;
    for (RowEnd end = rowEnd(m_rtf, next);; end = rowEnd(m_rtf, next)) {
        if (!end.found) {
            m_noRowBefore = end.index;
            break;
        }
        rows.push_back(tableRow(m_rtf, next, end.index));
        columns = std::max(columns, int(rows.back().size()));
        cells += qsizetype(rows.back().size());
        next = end.index + 1;
    }
    m_tableCells += cells;
    if (rows.empty() || m_tableCells > maxTableCells(m_rtf))
        return first; // and so are the tables after it
    // A table starts a block of its own: at the end of the paragraph before it, there is no
    // break to make. Before the first paragraph, Qt keeps an empty one.
    m_first = false;
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    QTextTable *table = m_cursor.insertTable(int(rows.size()), columns, format);
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c) {
            m_cursor = table->cellAt(r, c).firstCursorPosition();
            bool firstInCell = true;
            for (const CellParagraph &paragraph : rows[size_t(r)][size_t(c)]) {
                m_lineBreaks = 0;
                if (!std::exchange(firstInCell, false) && m_room-- > 0)
                    m_cursor.insertBlock();
                for (const RtfRun *run : paragraph)
                    writeRun(*run);
            }
            --m_room; // the cell's end, as a paragraph's
        }
    }
    // The block Qt keeps after a table takes the next paragraph.
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_first = true;
    return next;
}

void DocumentWriter::write()
{
    const std::vector<RtfParagraph> &paragraphs = m_rtf.paragraphs;
    for (size_t index = 0; index < paragraphs.size() && m_room > 0;) {
        if (paragraphs[index].inTable && m_tables == RtfTables::AsTables) {
            const size_t after = writeTable(index);
            if (after != index) {
                index = after;
                continue;
            }
        }
        if (!paragraphBreak())
            break;
        for (const RtfRun &run : paragraphs[index].runs)
            writeRun(run);
        ++index;
    }
}

} // namespace

void writeRtfDocument(const RtfDocument &rtf, QTextDocument *document, int characterLimit,
                      RtfTables tables)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    // One edit block, so that the layout hears of the whole change once.
    cursor.beginEditBlock();
    DocumentWriter(rtf, document, characterLimit, tables).write();
    // Before the layout hears of the text: a run of characters no view could wrap in time.
    keepLongRunsUnwrapped(document, 0, document->characterCount());
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}

QString rtfPlainText(const RtfDocument &rtf, int characterLimit)
{
    QString text;
    bool first = true;
    for (const RtfParagraph &paragraph : rtf.paragraphs) {
        if (!first)
            text += u'\n';
        first = false;
        for (const RtfRun &run : paragraph.runs)
            text += run.text;
        if (text.size() >= characterLimit)
            break;
    }
    text.truncate(qMin<qsizetype>(text.size(), characterLimit));
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}
