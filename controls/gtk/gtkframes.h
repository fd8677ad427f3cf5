#pragma once

#include "paintwatch.h"

#include <QDeadlineTimer>

#include <functional>

#include <gtk/gtk.h>

// What the widgets drawn by GTK 4 in this process share: waiting on GLib's loop, and the frames
// their window's clock paints.

// Runs GLib's default loop until the predicate holds, and says so, or until the deadline passes.
template<class Predicate> bool iterateUntil(Predicate done, int deadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

// Stops or starts a window's child being drawn, for an update bracket, as hiding a window's
// content does. Shown again, it is allocated again: a resize its content queued while it was
// hidden left flags that stop any later one from reaching the window, and a child never
// allocated again is never drawn again.
void setChildPainting(GtkWidget *child, bool on);

// The frames painted while a view is on screen, from its frame clock; it may paint while it is
// mapped, which redraw off undoes. The view and its clock are held, so that the watch ends safely
// even after its control.
class FramePaintWatch final : public PaintWatch
{
public:
    // A frame counts only while the view is in it, and where shows is given, while it holds.
    explicit FramePaintWatch(GtkWidget *view, std::function<bool()> shows = {});
    ~FramePaintWatch() override;

    bool mayPaint() const override { return gtk_widget_get_mapped(m_view); }
    bool paintsOfItsOwnAccord() const override { return true; }

    // An "after-paint" handler that sets the bool it is given, for a wait on the next frame.
    static void countPaint(GdkFrameClock *, void *painted);

private:
    static void framePainted(GdkFrameClock *, void *watch);

    GtkWidget *m_view;
    std::function<bool()> m_shows;
    GdkFrameClock *m_clock = nullptr;
    unsigned long m_handler = 0;
};
