#include "gtk3textwidget.h"

#include "fontfamily.h"
#include "jsonlines.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::chrono::milliseconds paintLimit(5000);
// Long enough for any text the benchmark loads to be measured to its end.
constexpr std::chrono::milliseconds layoutLimit(60000);

gboolean noteDeadline(void *passed)
{
    *static_cast<bool *>(passed) = true;
    return G_SOURCE_REMOVE;
}

// Runs GLib's default loop until done holds, and says whether it does, or until the limit has
// passed: a timer wakes a loop that has nothing else to do then.
template<class Predicate> bool iterateUntil(Predicate done, std::chrono::milliseconds limit)
{
    bool passed = false;
    const guint deadline = g_timeout_add(guint(limit.count()), noteDeadline, &passed);
    while (!done() && !passed)
        g_main_context_iteration(nullptr, TRUE);
    if (!passed)
        g_source_remove(deadline);
    return done();
}

bool loopIsIdle()
{
    return !g_main_context_pending(nullptr);
}

gboolean countDraw(GtkWidget *, cairo_t *, void *draws)
{
    ++*static_cast<int *>(draws);
    return FALSE;
}

// Connected after the view's own handler, which is where its paint ends.
gboolean tellDrawEnded(GtkWidget *, cairo_t *, void *ended)
{
    const auto &tell = *static_cast<std::function<void()> *>(ended);
    if (tell)
        tell();
    return FALSE;
}

// GDK's own handler of a lost X connection prints in English and ends the process: the
// benchmark reads why from the last line instead.
[[noreturn]] int lostDisplay(Display *)
{
    JsonLines().error("GTK 3 : la connexion à l'écran X est perdue");
    std::_Exit(1);
}

// GtkTextBuffer's own find, forward from an iterator.
bool searchForward(const GtkTextIter *from, const std::string &pattern, PersonFindMode mode,
                   GtkTextIter *start, GtkTextIter *end)
{
    const auto flags = GtkTextSearchFlags(GTK_TEXT_SEARCH_TEXT_ONLY
                                          | (mode == PersonFindMode::CaseInsensitive
                                                     ? GTK_TEXT_SEARCH_CASE_INSENSITIVE
                                                     : 0));
    return gtk_text_iter_forward_search(from, pattern.c_str(), flags, start, end, nullptr);
}

int characters(const std::string &utf8)
{
    return int(g_utf8_strlen(utf8.data(), gssize(utf8.size())));
}

} // namespace

// The requests' calls over the buffer, whose offsets count characters as the requests do.
class Gtk3Requests final : public ProbeRequests
{
public:
    explicit Gtk3Requests(GtkTextBuffer *buffer) : m_buffer(buffer) { }

    void setText(const std::string &text) override
    {
        gtk_text_buffer_set_text(m_buffer, text.data(), int(text.size()));
        GtkTextIter start;
        gtk_text_buffer_get_start_iter(m_buffer, &start);
        gtk_text_buffer_place_cursor(m_buffer, &start);
    }
    std::string text() override
    {
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(m_buffer, &start, &end);
        char *text = gtk_text_buffer_get_text(m_buffer, &start, &end, TRUE);
        const std::string copy(text);
        g_free(text);
        return copy;
    }
    int lineCount() override { return gtk_text_buffer_get_line_count(m_buffer); }
    int lineStart(int line) override
    {
        if (line < 0 || line >= lineCount())
            return -1;
        GtkTextIter start;
        gtk_text_buffer_get_iter_at_line(m_buffer, &start, line);
        return gtk_text_iter_get_offset(&start);
    }
    int lineLength(int position) override
    {
        if (position < 0 || position > gtk_text_buffer_get_char_count(m_buffer))
            return 0;
        GtkTextIter start;
        gtk_text_buffer_get_iter_at_offset(m_buffer, &start, position);
        gtk_text_iter_set_line_offset(&start, 0);
        GtkTextIter end = start;
        if (!gtk_text_iter_ends_line(&end))
            gtk_text_iter_forward_to_line_end(&end);
        return gtk_text_iter_get_offset(&end) - gtk_text_iter_get_offset(&start);
    }
    void select(int start, int end) override
    {
        // An offset past the end is the end.
        GtkTextIter anchor, cursor;
        gtk_text_buffer_get_iter_at_offset(m_buffer, &anchor, std::max(start, 0));
        gtk_text_buffer_get_iter_at_offset(m_buffer, &cursor, std::max(end, 0));
        gtk_text_buffer_select_range(m_buffer, &cursor, &anchor);
    }
    std::pair<int, int> selection() override
    {
        GtkTextIter start, end;
        gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
        return {gtk_text_iter_get_offset(&start), gtk_text_iter_get_offset(&end)};
    }
    void replaceSelection(const std::string &text) override
    {
        // Nothing is deleted when nothing is selected.
        gtk_text_buffer_delete_selection(m_buffer, TRUE, TRUE);
        gtk_text_buffer_insert_at_cursor(m_buffer, text.data(), int(text.size()));
    }

private:
    GtkTextBuffer *m_buffer;
};

std::unique_ptr<ProbeWidget> Gtk3TextWidget::open(const ProbeOptions &options, std::string *error)
{
    // The X server is what the probe waits for once the view has drawn.
    gdk_set_allowed_backends("x11");
    // No accessibility bus to look for, as for GTK 4 in lenteur-bench's process: it would only
    // warn on machines without one.
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) {
        *error = "GTK 3 : aucun écran X accessible (DISPLAY absent ou sans réponse)";
        return nullptr;
    }
    XSetIOErrorHandler(lostDisplay);
    auto widget = std::make_unique<Gtk3TextWidget>(options);
    if (!widget->waitUntilPainted()) {
        *error = "GTK 3 : la fenêtre ne s'est pas peinte en 5 s";
        return nullptr;
    }
    return widget;
}

Gtk3TextWidget::Gtk3TextWidget(const ProbeOptions &options)
{
    // GTK animates a scroll over the frames that follow, where the Qt views jump to where they
    // are told. A view takes the setting when it is made.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), "Lenteur, GTK 3");
    gtk_window_set_default_size(GTK_WINDOW(m_window), options.viewWidth, options.viewHeight);
    // The window is the probe's until its end, whoever asks to close it.
    g_signal_connect(m_window, "delete-event", G_CALLBACK(gtk_true), nullptr);
    m_scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // A person drags the scroll bar in the groove it always shows, as the Qt views' is: an
    // overlaid one shows only once the pointer comes near.
    if (options.person)
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_scrolled), FALSE);
    m_view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_view), GTK_WRAP_WORD_CHAR);
    gtk_container_add(GTK_CONTAINER(m_scrolled), m_view);
    gtk_container_add(GTK_CONTAINER(m_window), m_scrolled);
    m_buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_view));

    m_font = gtk_css_provider_new();
    setFont(options.fontFamily, options.fontPixels);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_view), GTK_STYLE_PROVIDER(m_font),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    g_signal_connect(m_view, "draw", G_CALLBACK(countDraw), &m_draws);
    g_signal_connect_after(m_view, "draw", G_CALLBACK(tellDrawEnded), &m_paintEnded);
    gtk_widget_show_all(m_window);
}

void Gtk3TextWidget::setFont(const std::string &family, int pixels)
{
    m_fontFamily = family;
    m_fontPixels = pixels;
    const std::string css = "textview { font-family: " + FontFamily::cssString(family)
            + "; font-size: " + std::to_string(pixels) + "px; }";
    gtk_css_provider_load_from_data(m_font, css.data(), gssize(css.size()), nullptr);
}

std::string Gtk3TextWidget::drawnFamily() const
{
    // The view's own context holds the font its style gave it; the font Pango loads for that is
    // the one fontconfig matched, whose family is the one drawn.
    PangoContext *context = gtk_widget_get_pango_context(m_view);
    PangoFont *font = pango_context_load_font(context, pango_context_get_font_description(context));
    if (!font)
        return std::string();
    PangoFontDescription *drawn = pango_font_describe(font);
    const char *family = pango_font_description_get_family(drawn);
    const std::string name = family ? family : "";
    pango_font_description_free(drawn);
    g_object_unref(font);
    return name;
}

Gtk3TextWidget::~Gtk3TextWidget()
{
    gtk_widget_destroy(m_window);
    g_object_unref(m_font);
}

ProbeRequests *Gtk3TextWidget::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<Gtk3Requests>(m_buffer);
    return m_requests.get();
}

bool Gtk3TextWidget::waitUntilPainted()
{
    if (!iterateUntil([this] { return m_draws > 0; }, paintLimit))
        return false;
    // What the first paint left, so that none of it is handled inside a timed refill.
    iterateUntil(loopIsIdle, paintLimit);
    return true;
}

std::string Gtk3TextWidget::toolkitVersion() const
{
    return std::to_string(gtk_get_major_version()) + '.' + std::to_string(gtk_get_minor_version())
            + '.' + std::to_string(gtk_get_micro_version());
}

std::string Gtk3TextWidget::appendName() const
{
    return "gtk_text_buffer_insert à la fin, une ligne et son saut à la fois";
}

void Gtk3TextWidget::setText(const std::string &text)
{
    gtk_text_buffer_set_text(m_buffer, text.data(), int(text.size()));
}

std::int64_t Gtk3TextWidget::lineCount() const
{
    if (gtk_text_buffer_get_char_count(m_buffer) == 0)
        return 0;
    // GTK counts the empty line after a final break; the text's lines do not.
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    const int lines = gtk_text_buffer_get_line_count(m_buffer);
    return gtk_text_iter_starts_line(&end) ? lines - 1 : lines;
}

std::int64_t Gtk3TextWidget::load(const ProbeText &text)
{
    setText(text.whole);
    show();
    return lineCount();
}

void Gtk3TextWidget::prepareRefill(const ProbeText &text)
{
    setText(text.whole);
    setText(std::string());
    // The emptied view painted, and every pending event handled, outside the clocks.
    show();
    iterateUntil(loopIsIdle, paintLimit);
}

void Gtk3TextWidget::empty(const ProbeText &)
{
    setText(std::string());
}

void Gtk3TextWidget::loadWhole(const ProbeText &text)
{
    setText(text.whole);
}

void Gtk3TextWidget::appendLines(const ProbeText &text, RefillDeadline &deadline)
{
    // The end iterator stays at the end: each insertion moves it past what it added.
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    for (size_t i = 0; i < text.linesWithBreak.size() && !deadline.stopsBefore(i); ++i) {
        const std::string &line = text.linesWithBreak[i];
        gtk_text_buffer_insert(m_buffer, &end, line.data(), int(line.size()));
    }
}

bool Gtk3TextWidget::insertBySevenSteps(const ProbeText &text, RefillDeadline &deadline)
{
    std::string opened;
    for (size_t i = 0; i < text.lines.size() && !deadline.stopsBefore(i); ++i) {
        const int count = gtk_text_buffer_get_line_count(m_buffer);
        GtkTextIter last;
        gtk_text_buffer_get_iter_at_line(m_buffer, &last, count - 1);
        const int lastLength = gtk_text_iter_get_chars_in_line(&last);
        // The last line is empty after each line the way inserts with its break: only a buffer
        // that ends with an open line takes a break first, at its end.
        GtkTextIter at = last;
        const std::string *inserted = &text.linesWithBreak[i];
        if (lastLength != 0) {
            gtk_text_buffer_get_end_iter(m_buffer, &at);
            opened = '\n' + text.lines[i];
            inserted = &opened;
        }
        const int start = gtk_text_iter_get_offset(&at);
        gtk_text_buffer_place_cursor(m_buffer, &at);
        gtk_text_buffer_insert_at_cursor(m_buffer, inserted->data(), int(inserted->size()));
        GtkTextIter cursor;
        gtk_text_buffer_get_iter_at_mark(m_buffer, &cursor, gtk_text_buffer_get_insert(m_buffer));
        if (gtk_text_iter_get_offset(&cursor) != start + characters(*inserted))
            return false;
    }
    return true;
}

void Gtk3TextWidget::show()
{
    const int before = m_draws;
    gtk_widget_queue_draw(m_view);
    if (!iterateUntil([this, before] { return m_draws > before; }, paintLimit))
        throw ProbeError("GTK 3 : la vue ne s'est pas peinte en 5 s");
    // The drawing has gone to the X server; it has shown it once it answers.
    gdk_display_sync(gtk_widget_get_display(m_view));
}

void Gtk3TextWidget::layOut()
{
    // Once the loop has nothing left to do, the idle handlers have measured every line, as for
    // GTK 4's view in lenteur-bench's process; a timer that comes due afterwards is not layout.
    if (!iterateUntil(loopIsIdle, layoutLimit))
        throw ProbeError("GTK 3 : la vue n'a pas mesuré toutes ses lignes en 60 s");
}

unsigned long Gtk3TextWidget::xWindow() const
{
    return gdk_x11_window_get_xid(gtk_widget_get_window(m_window));
}

void Gtk3TextWidget::stopCaretBlink()
{
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
}

void Gtk3TextWidget::focusView()
{
    gtk_widget_grab_focus(m_view);
}

void Gtk3TextWidget::setPaintEnded(std::function<void()> ended)
{
    m_paintEnded = std::move(ended);
}

void Gtk3TextWidget::pump(double ms)
{
    // One iteration that waits: GDK's source wakes it for an X event, the timer at the latest.
    bool passed = false;
    const guint deadline = g_timeout_add(guint(std::max(ms, 1.0)), noteDeadline, &passed);
    g_main_context_iteration(nullptr, TRUE);
    while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
    if (!passed)
        g_source_remove(deadline);
}

std::string Gtk3TextWidget::text()
{
    return requests()->text();
}

bool Gtk3TextWidget::placeCaret(int position)
{
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(m_buffer, &at, position);
    gtk_text_buffer_place_cursor(m_buffer, &at);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(m_view), gtk_text_buffer_get_insert(m_buffer));
    return true;
}

void Gtk3TextWidget::scrollToTop()
{
    placeCaret(0);
    GtkAdjustment *vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_view));
    gtk_adjustment_set_value(vertical, gtk_adjustment_get_lower(vertical));
}

PersonGroove Gtk3TextWidget::scrollBarGroove()
{
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(m_scrolled));
    if (!bar || !gtk_widget_is_visible(bar))
        return {};
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(bar, m_window, 0, 0, &x, &y))
        return {};
    return {x, y, gtk_widget_get_allocated_width(bar), gtk_widget_get_allocated_height(bar)};
}

bool Gtk3TextWidget::showsEnd()
{
    GtkAdjustment *vertical = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_view));
    return gtk_adjustment_get_value(vertical) + gtk_adjustment_get_page_size(vertical)
            >= gtk_adjustment_get_upper(vertical) - 1;
}

void Gtk3TextWidget::appendAtEnd(const std::string &text)
{
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    gtk_text_buffer_insert(m_buffer, &end, text.data(), int(text.size()));
}

void Gtk3TextWidget::trimToLines(std::int64_t lines)
{
    const std::int64_t extra = lineCount() - lines;
    if (extra <= 0)
        return;
    GtkTextIter start;
    GtkTextIter kept;
    gtk_text_buffer_get_start_iter(m_buffer, &start);
    gtk_text_buffer_get_iter_at_line(m_buffer, &kept, int(extra));
    gtk_text_buffer_delete(m_buffer, &start, &kept);
}

void Gtk3TextWidget::scrollToEnd()
{
    if (!m_end) {
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(m_buffer, &end);
        m_end = gtk_text_buffer_create_mark(m_buffer, nullptr, &end, FALSE);
    }
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(m_view), m_end);
}

std::string Gtk3TextWidget::findMissing(PersonFindMode mode) const
{
    return mode == PersonFindMode::RegularExpression
            ? "la recherche de GtkTextView (gtk_text_iter_forward_search) n'a pas d'expressions "
              "régulières"
            : std::string();
}

bool Gtk3TextWidget::findNext(const std::string &pattern, PersonFindMode mode)
{
    GtkTextIter from, selected, start, end;
    gtk_text_buffer_get_selection_bounds(m_buffer, &selected, &from);
    if (!searchForward(&from, pattern, mode, &start, &end))
        return false;
    gtk_text_buffer_select_range(m_buffer, &end, &start);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(m_view), gtk_text_buffer_get_insert(m_buffer));
    return true;
}

int Gtk3TextWidget::findAll(const std::string &pattern, PersonFindMode mode)
{
    if (!m_matchTag)
        m_matchTag
                = gtk_text_buffer_create_tag(m_buffer, nullptr, "background", "#ffd84d", nullptr);
    GtkTextIter from, last;
    gtk_text_buffer_get_bounds(m_buffer, &from, &last);
    gtk_text_buffer_remove_tag(m_buffer, m_matchTag, &from, &last);
    int count = 0;
    GtkTextIter start, end;
    while (searchForward(&from, pattern, mode, &start, &end)) {
        gtk_text_buffer_apply_tag(m_buffer, m_matchTag, &start, &end);
        ++count;
        from = end;
    }
    return count;
}

void Gtk3TextWidget::setFontPixels(int pixels)
{
    setFont(m_fontFamily, pixels);
}

void Gtk3TextWidget::setWrapping(bool wrap)
{
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_view), wrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
}
