#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>

// A whole text in both the forms widgets store, made before any timer starts: a baseline hands
// its widget the text as the widget keeps it, and converts nothing while it is timed.
struct WholeText
{
    explicit WholeText(const QString &text = QString())
        : utf16(text), utf8(text.toUtf8()), astral(utf8.size() > 0 && hasAstral(utf8))
    {
    }

    QString utf16;
    QByteArray utf8;
    bool astral; // a character beyond U+FFFF is in it

private:
    static bool hasAstral(const QByteArray &utf8)
    {
        return std::any_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0xF0; });
    }
};

// What a developer writes straight against one text widget, with no requests in between: the
// baselines the benchmark holds the program's ways against, and what it asks of the widget's
// layout.
// The lines given hold no breaks; a whole text has LF breaks.
class DirectWays
{
public:
    virtual ~DirectWays() = default;

    // Empties the widget and resets its modified flag.
    virtual void clear() = 0;
    // The widget's own one-call load of a whole text, in the form the widget stores.
    virtual void load(const WholeText &text) = 0;
    // Into the emptied widget, each line after the last as the program's standard way does it:
    // line count, last line's start and length, place, select, insert, read back the selection.
    // False when the widget did not take a line whole.
    virtual bool insertBySevenSteps(const QStringList &lines) = 0;
    // Into the emptied widget, each line appended the fastest way the widget's API offers.
    virtual void append(const QStringList &lines) = 0;
    // Both per-line ways stop before a line once the control's refill deadline has passed.
    // What that fastest append is, in French, for the reports.
    virtual QString appendName() const = 0;

    virtual void setPainting(bool on) = 0;
    virtual void paintNow() = 0;

    // Finishes any layout the widget left for later, to the last line.
    virtual void finishLayout() = 0;
    virtual bool isLaidOut() const = 0;

    // The whole text as the widget holds it, with LF breaks.
    virtual QString text() const = 0;
};
