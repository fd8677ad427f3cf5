#pragma once

#include <QString>

// What an application does to its text widget besides filling it: lines streaming in at the end,
// a cap on the lines it keeps, following the end, and the settings that change what the widget
// spends (wrapping, the font, highlighting). One implementation per widget, beside DirectWays,
// straight against the widget's API: nothing here goes through the requests, and nothing counts.
// A widget may offer none of them (RichEditControl::scenarioWays() then says why), and
// highlighting is offered only by a widget that overrides setHighlighting.
class ScenarioWays
{
public:
    virtual ~ScenarioWays() = default;

    // One line, holding no break, as the new last line, through the widget's own append of a
    // line: an empty widget takes it as its only line, and so an empty line leaves an empty
    // widget empty, as appendPlainText does. What looks like markup shows as it is written.
    virtual void appendLine(const QString &line) = 0;
    // What that append is, in French, for the reports ("appendPlainText", "SCI_APPENDTEXT"...).
    virtual QString appendLineName() const = 0;
    // Lines as the new last lines in one call at the end: text holds LF breaks, none at its end.
    // An empty widget takes them as its text, as it takes a line.
    virtual void appendText(const QString &text) = 0;

    // Keeps at most lines lines, the oldest going first, through the widget's own cap where it
    // has one (QPlainTextEdit's maximumBlockCount); 0 keeps every line. The lines held beyond the
    // cap already go at once. False, and nothing done, where the widget keeps every line it is
    // given, as by default: the caller then trims it after each batch with trimToLines.
    virtual bool setOwnLineCap(int) { return false; }
    // Removes the first lines so that at most lines remain; 0 empties the widget.
    virtual void trimToLines(int lines) = 0;
    // Lines the widget holds now: none when it is empty, else its paragraphs, so that "a" holds
    // one, and "a\nb" and "a\n" two.
    virtual int lineTotal() const = 0;

    // Scrolls the view so that its last line shows, the caret moved to the end, as a view that
    // follows a log does. A widget of another toolkit may finish the scroll from its own loop,
    // once it has measured the lines: DirectWays::finishLayout sees it done.
    virtual void scrollToEnd() = 0;

    // Wrapped at the view's width, or not wrapped at all.
    virtual void setWrapping(bool on) = 0;
    // The view's font: a monospace font (DejaVu Sans Mono) at the window font's size, or the
    // window's own proportional font.
    virtual void setMonospace(bool on) = 0;
    // A small C-like rule set (keywords, numbers, strings, comments) through the widget's own
    // highlighting; false, and nothing done, where the widget has none, as by default.
    virtual bool setHighlighting(bool) { return false; }
    // Why setHighlighting returned false, in French, for the reports.
    virtual QString highlightingMissing() const
    {
        return QStringLiteral("ce widget n'a pas de coloration syntaxique propre");
    }

    // Whether every append changes what the view shows, followed or not, as a terminal's output
    // shows at its bottom: then no batch is ever "shown without a paint".
    virtual bool showsEveryAppend() const { return false; }
    // Where a batch of appends ends, for a widget that reads what it is given later, from its own
    // loop: its paint watch then counts no frame painted before it has read the batch. Nothing
    // for a widget that takes its text as it is called.
    virtual void markBatchEnd() { }
};
