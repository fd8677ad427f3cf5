#include "gtksourceviewcontrol.h"

#include <gtksourceview/gtksource.h>

namespace {

// The scheme a GtkSourceBuffer starts with, named so that no desktop's preference swaps it for
// another between runs.
constexpr char styleScheme[] = "classic";
constexpr char language[] = "c";

GtkWidget *makeSourceView()
{
    // After GTK has started, which the control checks before it makes the view.
    static const bool started = [] {
        gtk_source_init();
        return true;
    }();
    (void)started;
    GtkSourceBuffer *buffer = gtk_source_buffer_new(nullptr);
    gtk_source_buffer_set_highlight_syntax(buffer, FALSE);
    GtkSourceStyleSchemeManager *schemes = gtk_source_style_scheme_manager_get_default();
    if (GtkSourceStyleScheme *scheme
        = gtk_source_style_scheme_manager_get_scheme(schemes, styleScheme))
        gtk_source_buffer_set_style_scheme(buffer, scheme);
    GtkWidget *view = gtk_source_view_new_with_buffer(buffer);
    // The view holds the buffer from now on.
    g_object_unref(buffer);
    return view;
}

} // namespace

GtkSourceViewControl::GtkSourceViewControl(QWidget *parent)
    : GtkTextViewControl(parent, makeSourceView)
{
}

MemoryCost GtkSourceViewControl::memoryCost() const
{
    if (!gtk_source_buffer_get_language(GTK_SOURCE_BUFFER(buffer())))
        return GtkTextViewControl::memoryCost();
    // Peak resident memory of loads shown, laid out and highlighted to their end (GtkSourceView
    // 5.6), where what the highlighting keeps grows with the tokens: the most at 300-byte lines
    // of C's tokens, word after word; C source (GTK's headers) takes two thirds of that, text
    // without a token next to nothing.
    return {9.0, 155, 0.5};
}

bool GtkSourceViewControl::setHighlighting(bool on)
{
    GtkSourceBuffer *source = GTK_SOURCE_BUFFER(buffer());
    GtkSourceLanguage *wanted = nullptr;
    if (on) {
        wanted = gtk_source_language_manager_get_language(gtk_source_language_manager_get_default(),
                                                          language);
        if (!wanted)
            return false;
    }
    if (gtk_source_buffer_get_language(source) == wanted)
        return true;
    gtk_source_buffer_set_language(source, wanted);
    gtk_source_buffer_set_highlight_syntax(source, on);
    // The highlighting's styles may change the glyphs' widths, and GtkSourceView applies them
    // from GLib's loop, a region at a time.
    invalidateLayout();
    return true;
}
