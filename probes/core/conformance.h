#pragma once

#include <string>
#include <utility>

class JsonLines;

// The calls the program's requests rest on, as a probe's widget answers them, for the same table
// of semantics every widget of lenteur-bench's own process passes. Text is UTF-8 with LF breaks;
// positions count characters (code points), a break counting one, whatever the widget stores.
class ProbeRequests
{
public:
    virtual ~ProbeRequests() = default;

    // Replaces the whole text, the selection left at its start.
    virtual void setText(const std::string &text) = 0;
    // The whole text as the widget holds it.
    virtual std::string text() = 0;
    // An empty text has one line, and so does the empty line after a final break.
    virtual int lineCount() = 0;
    // Where a line starts, or -1 when there is no such line.
    virtual int lineStart(int line) = 0;
    // Of the line that holds a position, without its break; 0 past the end.
    virtual int lineLength(int position) = 0;
    // Selects from start to end, each kept within the text.
    virtual void select(int start, int end) = 0;
    virtual std::pair<int, int> selection() = 0;
    // Replaces the selection with text; the selection ends, empty, after what was inserted.
    virtual void replaceSelection(const std::string &text) = 0;
};

// Runs the table of cases on the widget, a JSON line for each, and returns how many failed.
int runConformance(ProbeRequests &requests, JsonLines &out);
