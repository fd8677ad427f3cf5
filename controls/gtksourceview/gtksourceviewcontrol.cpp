#include "gtksourceviewcontrol.h"

#include "exception.h"
#include "gtkframes.h"

#include <gtksourceview/gtksource.h>

#include <algorithm>

namespace {

// The scheme a GtkSourceBuffer starts with, named so that no desktop's preference swaps it for
// another between runs.
constexpr char styleScheme[] = "classic";
constexpr char language[] = "c";
// Long enough for the search context to scan any text the benchmark loads.
constexpr int scanDeadlineMs = 60000;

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

GtkSourceViewControl::~GtkSourceViewControl()
{
    // The context holds the buffer, which the view, gone with the window, held too.
    if (m_search)
        g_object_unref(m_search);
    if (m_searchSettings)
        g_object_unref(m_searchSettings);
}

MemoryCost GtkSourceViewControl::memoryCost() const
{
    if (!gtk_source_buffer_get_language(GTK_SOURCE_BUFFER(buffer())))
        return GtkTextViewControl::memoryCost();
    // Peak resident memory of loads shown, laid out and highlighted to their end (GtkSourceView
    // 5.6), where what the highlighting keeps grows with the tokens: the most at 300-byte lines
    // of C's tokens, word after word; C source (GTK's headers) takes two thirds of that, text
    // without a token next to nothing.
    return {9.0, 155, 0.5, 140, 18};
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

GtkSourceSearchContext *GtkSourceViewControl::searchFor(const QString &pattern, FindMode mode)
{
    if (!m_search) {
        m_searchSettings = gtk_source_search_settings_new();
        gtk_source_search_settings_set_wrap_around(m_searchSettings, FALSE);
        m_search = gtk_source_search_context_new(GTK_SOURCE_BUFFER(buffer()), m_searchSettings);
    }
    gtk_source_search_settings_set_case_sensitive(m_searchSettings,
                                                  mode != FindMode::CaseInsensitive);
    gtk_source_search_settings_set_regex_enabled(m_searchSettings,
                                                 mode == FindMode::RegularExpression);
    const QByteArray bytes = pattern.toUtf8();
    gtk_source_search_settings_set_search_text(m_searchSettings,
                                               bytes.isEmpty() ? nullptr : bytes.constData());
    // The search hands over a copy of its error, which is freed before the exception leaves.
    if (GError *error = gtk_source_search_context_get_regex_error(m_search)) {
        const QString message = QString::fromUtf8(error->message);
        g_error_free(error);
        throw Exception(QStringLiteral("expression régulière invalide « %1 » : %2")
                                .arg(pattern, message));
    }
    return m_search;
}

int GtkSourceViewControl::findNext(const QString &pattern, FindMode mode)
{
    GtkSourceSearchContext *search = searchFor(pattern, mode);
    gtk_source_search_context_set_highlight(search, FALSE);
    GtkTextIter from, start, end;
    selectionEnd(&from);
    gboolean wrapped = FALSE;
    if (!gtk_source_search_context_forward(search, &from, &start, &end, &wrapped))
        return -1;
    return selectMatch(&start, &end);
}

int GtkSourceViewControl::findAll(const QString &pattern, FindMode mode)
{
    GtkSourceSearchContext *search = searchFor(pattern, mode);
    gtk_source_search_context_set_highlight(search, TRUE);
    if (pattern.isEmpty())
        return 0;
    // The count is -1 until the context has scanned the whole buffer, a slice at a time.
    iterateUntil([search] { return gtk_source_search_context_get_occurrences_count(search) >= 0; },
                 scanDeadlineMs);
    return std::max(0, gtk_source_search_context_get_occurrences_count(search));
}
