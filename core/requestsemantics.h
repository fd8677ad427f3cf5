#pragma once

#include <string>
#include <utility>

// The calls the program's requests rest on, as a widget answers them, for the one table of the
// requests' semantics every widget passes: the benchmark's own, in process, and every probe's, in
// its --conformance run. Text is UTF-8 with LF breaks; positions count characters (code points), a
// break counting one, whatever the widget stores.
class RequestCalls
{
public:
    virtual ~RequestCalls() = default;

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

// The table's cases, each on texts that tell a widget's own positions or counts apart: no text, a
// final break, empty lines, characters of several bytes. Their texts stay within the Basic
// Multilingual Plane, where a character is one UTF-16 unit too, as the in-process widgets count.
int requestCaseCount();
// A case's name, in French, as a report shows it.
const char *requestCaseName(int index);
// Whether the case selects or replaces a selection, which a widget without one, a terminal,
// cannot; the others only read.
bool requestCaseSelects(int index);
// Runs a case on the widget; what first differed, in French, or empty when all agreed.
std::string runRequestCase(int index, RequestCalls &calls);
