#include "gtkframes.h"

FramePaintWatch::FramePaintWatch(GtkWidget *view, std::function<bool()> shows)
    : m_view(GTK_WIDGET(g_object_ref(view))), m_shows(std::move(shows))
{
    // A view never shown has no clock, and paints nothing.
    if (GdkFrameClock *clock = gtk_widget_get_frame_clock(m_view)) {
        m_clock = GDK_FRAME_CLOCK(g_object_ref(clock));
        m_handler = g_signal_connect(m_clock, "after-paint", G_CALLBACK(framePainted), this);
    }
}

FramePaintWatch::~FramePaintWatch()
{
    if (m_clock) {
        // A clock whose window has gone was disposed, its handlers with it.
        if (g_signal_handler_is_connected(m_clock, m_handler))
            g_signal_handler_disconnect(m_clock, m_handler);
        g_object_unref(m_clock);
    }
    g_object_unref(m_view);
}

void FramePaintWatch::countPaint(GdkFrameClock *, void *painted)
{
    *static_cast<bool *>(painted) = true;
}

// The clock paints the whole window: a frame counts only while the view is in it.
void FramePaintWatch::framePainted(GdkFrameClock *, void *watch)
{
    auto *self = static_cast<FramePaintWatch *>(watch);
    if (gtk_widget_get_mapped(self->m_view) && (!self->m_shows || self->m_shows()))
        self->notePaint();
}

void setChildPainting(GtkWidget *child, bool on)
{
    gtk_widget_set_child_visible(child, on);
    // The parent was laid out since, its flags cleared: asked from there, the window lays out
    // again, and the child with it.
    if (GtkWidget *parent = gtk_widget_get_parent(child); on && parent)
        gtk_widget_queue_allocate(parent);
}
