/*
 * Works out which lines a view should hold after a load and describes, in French, how the lines
 * read back differ from them. The expected lines come from the same decoding and break handling
 * for both kinds of text, and a flag keeps whether the bytes were read as RTF. That flag later
 * picks the comparison: exact, line by line, for plain text, or over one folded string for rich
 * text. Excerpts in the messages pass through the escaping at the end, so control characters stay
 * visible.
 */
#include "readback.h"

#include "rtfdocumentwriter.h"
#include "rtfreader.h"
#include "textbreaks.h"
#include "textcodec.h"

namespace {

// Longer lines are cut where they are shown in a difference.
constexpr qsizetype shownLength = 40;

// Rich text's characters in order, every run of breaks and tabs one break.
QString foldedText(const QStringList &lines)
{
    QString folded;
    // Starting as if inside a break drops leading breaks. The lines "a\tb", "" and "c" fold to
    // "a\nb\nc": the tab becomes a break and the empty line vanishes.
    bool inBreak = true; // none before the first character
    for (const QString &line : lines) {
        for (QChar c : line + u'\n') {
            const bool isBreak = c == u'\n' || c == u'\t' || c == QChar::LineSeparator
                    || c == QChar::ParagraphSeparator;
            if (!isBreak)
                folded += c;
            else if (!inBreak)
                folded += u'\n';
            inBreak = isBreak;
        }
    }
    // Each line was given a break, but runs are folded, so at most one is left at the end.
    if (folded.endsWith(u'\n'))
        folded.chop(1);
    return folded;
}

// A line's text around a position, in quotes.
QString excerpt(const QString &line, qsizetype from)
{
    // Up to half the excerpt precedes the position: for 100, it starts at 80 and stops before 120.
    // The cut comes before the escaping, so no escape is split, though the result may exceed 40
    // characters.
    const qsizetype start = qMax<qsizetype>(0, from - shownLength / 2);
    QString shown = escapedText(line.mid(start, shownLength));
    if (start > 0)
        shown.prepend(u'…');
    if (start + shownLength < line.size())
        shown.append(u'…');
    return shown.isEmpty() ? QStringLiteral("« »") : QStringLiteral("« %1 »").arg(shown);
}

QString firstDifferentLine(const QStringList &loaded, const QStringList &readBack)
{
    for (qsizetype i = 0; i < qMax(loaded.size(), readBack.size()); ++i) {
        // Past the end of either list, value() gives an empty string instead of failing.
        const QString expected = loaded.value(i);
        const QString found = readBack.value(i);
        if (expected == found)
            continue;
        if (i >= readBack.size())
            return QStringLiteral("manque à partir de la ligne %1 : %2")
                    .arg(i + 1)
                    .arg(excerpt(expected, 0));
        qsizetype at = 0;
        while (at < expected.size() && at < found.size() && expected[at] == found[at])
            ++at;
        return QStringLiteral("ligne %1 : %2 au lieu de %3")
                .arg(i + 1)
                .arg(excerpt(found, at), excerpt(expected, at));
    }
    return {};
}

} // namespace

LoadedText loadedText(const char *data, qint64 size, int textLimit)
{
    LoadedText loaded;
    RtfDocument rtf;
    QString error;
    loaded.rich = readRtf(data, size, &rtf, &error);
    QString text;
    if (loaded.rich) {
        text = singleBreaks(rtfPlainText(rtf, textLimit));
    } else {
        // Cut as the control cuts it: after its breaks are made single.
        decodePlainText(data, qsizetype(size), &text);
        text = singleBreaks(std::move(text));
        text.truncate(qMin<qsizetype>(text.size(), textLimit));
    }
    if (text.isEmpty())
        return loaded;
    loaded.lines = text.split(u'\n');
    // Only one empty line goes: "a\n\n" splits into "a", "", "" and keeps "a", "".
    if (loaded.lines.last().isEmpty())
        loaded.lines.removeLast();
    return loaded;
}

QString readBackDifference(const LoadedText &loaded, const QStringList &readBack)
{
    if (loaded.rich ? foldedText(loaded.lines) == foldedText(readBack) : loaded.lines == readBack)
        return {};
    if (loaded.rich) {
        const QString expected = foldedText(loaded.lines);
        const QString found = foldedText(readBack);
        // When one text is a prefix of the other, this stops at the shorter one's length.
        qsizetype at = 0;
        while (at < expected.size() && at < found.size() && expected[at] == found[at])
            ++at;
        return QStringLiteral("%1 caractères au lieu de %2, au %3e : %4 au lieu de %5")
                .arg(found.size())
                .arg(expected.size())
                .arg(at + 1)
                .arg(excerpt(found, at), excerpt(expected, at));
    }
    const QString difference = firstDifferentLine(loaded.lines, readBack);
    // With equal counts the differing line says enough; otherwise both counts come first.
    if (loaded.lines.size() == readBack.size())
        return difference;
    return QStringLiteral("%1 lignes au lieu de %2, %3")
            .arg(readBack.size())
            .arg(loaded.lines.size())
            .arg(difference);
}

QString escapedText(const QString &text)
{
    QString shown;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        // Covers U+0000 to U+001F and U+007F to U+009F, so a NUL shows as \x00 and a tab as \x09.
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0))
            shown += QStringLiteral("\\x%1").arg(uint(unit), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}
