#pragma once

#include <QRect>

#include <gtk/gtk.h>

// What the widgets drawn by GTK 4 in this process share for a person's input: where their
// window and its scroll bar are on the X server, and the size their font is drawn at.

// The X window of a GTK window's surface, once it is shown; 0 where GDK draws elsewhere.
quint32 xWindowOfGtkWindow(GtkWidget *window);
// The class of the renderer GTK draws a shown window with: GskNglRenderer, GskGLRenderer,
// GskCairoRenderer...; empty before the window is realized.
QString gskRendererOfGtkWindow(GtkWidget *window);
// The vertical scroll bar of a scrolled window, shown, in the coordinates of its window's
// surface, which are those of its X window; empty where it is not shown.
QRect scrollBarGrooveInGtkWindow(GtkWidget *scrolled, GtkWidget *window);
// A Pango font's size in pixels, in CSS's 96 to the inch where it is given in points.
int pangoFontPixels(const PangoFontDescription *font);
