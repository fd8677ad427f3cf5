#include "gtkxwindow.h"

#include <QRectF>

#include <cmath>

#include <gdk/x11/gdkx.h>

quint32 xWindowOfGtkWindow(GtkWidget *window)
{
    GdkSurface *surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_X11_SURFACE(surface))
        return 0;
    // GTK 4.18 deprecates its whole X11 backend, with nothing in its place: the window is found,
    // and driven, through the X server it is drawn on.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return quint32(gdk_x11_surface_get_xid(surface));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

QRect scrollBarGrooveInGtkWindow(GtkWidget *scrolled, GtkWidget *window)
{
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled));
    graphene_rect_t bounds;
    if (!bar || !gtk_widget_get_mapped(bar) || !gtk_widget_compute_bounds(bar, window, &bounds))
        return QRect();
    // The window's widgets are placed within its surface, past the frame GTK draws itself.
    double x = 0;
    double y = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(window), &x, &y);
    return QRectF(bounds.origin.x + x, bounds.origin.y + y, bounds.size.width, bounds.size.height)
            .toAlignedRect();
}

int pangoFontPixels(const PangoFontDescription *font)
{
    const double size = double(pango_font_description_get_size(font)) / PANGO_SCALE;
    return int(
            std::lround(pango_font_description_get_size_is_absolute(font) ? size : size * 96 / 72));
}

QString gskRendererOfGtkWindow(GtkWidget *window)
{
    GskRenderer *renderer = gtk_native_get_renderer(GTK_NATIVE(window));
    return renderer ? QString::fromLatin1(G_OBJECT_TYPE_NAME(renderer)) : QString();
}
