#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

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
};
