#include "rtfdocumentwriter.h"

#include "longruns.h"
#include "rtfreader.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

} // namespace

void writeRtfDocument(const RtfDocument &rtf, QTextDocument *document, int characterLimit)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    // One edit block, so that the layout hears of the whole change once.
    cursor.beginEditBlock();
    qint64 room = characterLimit;
    bool first = true;
    for (const RtfParagraph &paragraph : rtf.paragraphs) {
        if (!first) {
            if (room-- <= 0)
                break;
            cursor.insertBlock();
        }
        first = false;
        for (const RtfRun &run : paragraph.runs) {
            if (room <= 0)
                break;
            const QString text = run.text.size() > room ? run.text.left(room) : run.text;
            cursor.insertText(text, charFormat(rtf, run.format));
            room -= text.size();
        }
    }
    // Before the layout hears of the text: a run of characters no view could wrap in time.
    keepLongRunsUnwrapped(document, 0, cursor.position());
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
