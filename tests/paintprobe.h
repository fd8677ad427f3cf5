#pragma once

#include "fixture.h"
#include "richeditcontrol.h"

#include <memory>

#if defined(LENTEUR_HAVE_GTK)
#include "gtktextviewcontrol.h"
#include <gtk/gtk.h>
#endif

// Counts how often a control's view is painted, and tells whether it may paint: paint events of
// its text's surface and updates for a Qt widget; for a GTK one, the frames painted while it is on
// screen, and whether it is.
class PaintProbe
{
public:
    explicit PaintProbe(RichEditControl &control) : m_control(control)
    {
        if (QWidget *widget = control.widget()) {
            m_counter = std::make_unique<PaintCounter>(textSurfaceOf(widget));
            return;
        }
#if defined(LENTEUR_HAVE_GTK)
        m_view = static_cast<GtkTextViewControl &>(control).textView();
        m_clock = gtk_widget_get_frame_clock(m_view);
        m_handler = g_signal_connect(m_clock, "after-paint", G_CALLBACK(framePainted), this);
#endif
    }
    ~PaintProbe()
    {
#if defined(LENTEUR_HAVE_GTK)
        if (m_clock)
            g_signal_handler_disconnect(m_clock, m_handler);
#endif
    }
    PaintProbe(const PaintProbe &) = delete;
    PaintProbe &operator=(const PaintProbe &) = delete;

    int paints() const
    {
        return m_counter ? m_counter->paints : m_frames;
    }
    void reset()
    {
        if (m_counter)
            m_counter->paints = 0;
        m_frames = 0;
    }
    bool mayPaint() const
    {
        if (QWidget *widget = m_control.widget())
            return widget->updatesEnabled();
#if defined(LENTEUR_HAVE_GTK)
        return gtk_widget_get_mapped(m_view);
#else
        return false;
#endif
    }

private:
#if defined(LENTEUR_HAVE_GTK)
    static void framePainted(GdkFrameClock *, gpointer probe)
    {
        auto *self = static_cast<PaintProbe *>(probe);
        if (gtk_widget_get_mapped(self->m_view))
            ++self->m_frames;
    }
    GtkWidget *m_view = nullptr;
    GdkFrameClock *m_clock = nullptr;
    gulong m_handler = 0;
#endif
    RichEditControl &m_control;
    std::unique_ptr<PaintCounter> m_counter;
    int m_frames = 0;
};
