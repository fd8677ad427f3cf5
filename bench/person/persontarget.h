#pragma once

#include <QRect>
#include <QString>

#include "personways.h"

#include <functional>
#include <vector>

// What the find, edit and resize scenarios call on a widget besides a person's input, wherever
// the widget runs: its ways, its layout finished, its wrap and its width. Each runs on the
// target's thread, posted there as a plan's call.
class WidgetCalls
{
public:
    virtual ~WidgetCalls() = default;

    virtual PersonWays &ways() = 0;
    // Why the widget's find cannot look in the mode it does not offer, in French, where there is
    // more to say than that (a widget with no find at all); empty otherwise.
    virtual QString findMissing(PersonWays::FindMode) { return {}; }
    // Why its font's size cannot be changed, in French; empty where it can.
    virtual QString fontMissing() { return {}; }
    // Lays the whole text out, returning once every line is measured: its end is a change's
    // laid-out time.
    virtual void finishLayout() = 0;
    // Why the wrap cannot be turned off and on, in French; empty where it can.
    virtual QString wrapMissing() = 0;
    virtual void setWrapping(bool wrap) = 0;
    // Whether the view has a place of its own in its window (a Qt view in the bench window's
    // host), which keeps it whatever the window's size, and is given its width by placeView, as
    // the window's layout would; otherwise the view fills its own window, which the driver
    // resizes as a window manager does.
    virtual bool placedByCall() const = 0;
    virtual void placeView(const QRect &geometry) = 0;
};

// A view a person acts on, wherever it runs: a widget of this process, or the floor's window, a
// client of its own. The person's input reaches it through the X server and its answer is read
// off the X server; what the target gives is its window, its own ends of paint on the clock every
// figure is read on, and what it holds, read after the inputs.
class PersonTarget
{
public:
    virtual ~PersonTarget() = default;

    // Its key in the reports, and the platform it draws on.
    virtual QString key() const = 0;
    virtual QString platform() const = 0;
    virtual quint32 xWindow() const = 0;
    // Where its text shows, in the window's coordinates.
    virtual QRect viewRect() const = 0;

    // Records the ends of its paints from now on; with watchEnd, also the moment the text's end
    // first showed, which endShown() then tells from any thread.
    virtual void beginPaints(bool watchEnd) = 0;
    // Runs what the target needs run, its toolkit's loop for a widget of this process, until done
    // returns true; done is asked again each time wake() is called, from any thread.
    virtual void runUntil(const std::function<bool()> &done) = 0;
    virtual void wake() = 0;
    // Runs call on the target's thread from its loop, soon, from any thread: a plan's call, as an
    // application's own code calls its widget.
    virtual void post(std::function<void()> call) = 0;
    // The ends of its paints since beginPaints, in ms on the monotonic clock, and the harness's
    // own time within them on the target's side (its paint watch), in ms.
    virtual std::vector<double> endPaints(double *harnessMs) = 0;
    virtual bool endShown() const = 0;
    // When the end first showed, in ms on the monotonic clock; -1 where it did not.
    virtual double endShownMs() const = 0;

    // The caret placed at a position of its text; false where it has none to place.
    virtual bool placeCaret(int position) = 0;
    // Its whole text, LF between lines.
    virtual QString text() = 0;
    // Its first line shown at the top.
    virtual void scrollToTop() = 0;
    // The groove of its vertical scroll bar; empty where it shows none.
    virtual QRect scrollBarGroove() const = 0;

    // Its widget's calls, for the scenarios beyond typing and scrolling; null where it has none
    // (the floor).
    virtual WidgetCalls *widgetCalls() { return nullptr; }
    // Of the call that just ran on the target's thread, where another process ran and stamped it:
    // its start on the monotonic clock and its own time there, once; false where the call ran
    // here, and the caller's stamps around it are its own.
    virtual bool takeCallStamp(double * /*atMs*/, double * /*ms*/) { return false; }
};
