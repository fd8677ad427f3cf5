/*
 * Drives a GTK 4 text view in a window of its own, through its GtkTextBuffer. Callers give and
 * receive positions in UTF-16 units, while GTK counts whole characters; m_hasAstral says whether
 * the two may differ, and characterOffset() and utf16Position() convert only then. Loads set that
 * flag afresh, and appendText() and insertAtSelection() can only raise it. A change to the buffer
 * clears m_laidOut through a signal, and finishLayout() sets it again by running GLib's loop.
 * Waits for a mapped view, a frame or a font run that same loop, each under a deadline.
 */
#include "gtktextviewcontrol.h"

#include "exception.h"
#include "fontfamily.h"
#include "gtkframes.h"
#include "gtkxwindow.h"
#include "rtfdocumentwriter.h"
#include "textbreaks.h"
#include "textcodec.h"
#include "viewfont.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QFontInfo>
#include <QRect>
#include <QWidget>

#include <algorithm>

#include <dlfcn.h>
#include <gtk/gtk.h>

namespace {

// Long enough for any text the benchmark loads to be measured to its end.
constexpr int layoutDeadlineMs = 60000;
// The longest wait for the view to be mapped, a frame to be painted or a font to take effect; a
// wait ends sooner once its condition holds.
constexpr int frameDeadlineMs = 2000;

// UTF-16 writes a character beyond U+FFFF as two surrogates, so one surrogate is enough to show
// that UTF-16 units and GTK's characters no longer count alike.
bool hasSurrogate(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}


// GTK animates a scroll over the frames that follow, where the Qt views jump to where they are
// told. A view takes the setting when it is made: it is set before the first.
void turnAnimationsOff()
{
    // A static's initializer runs once, so later controls leave the setting alone.
    static const bool off = [] {
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
        return true;
    }();
    (void)off;
}

// GtkTextBuffer's own find, forward from an iterator.
bool searchForward(const GtkTextIter *from, const QByteArray &pattern, PersonWays::FindMode mode,
                   GtkTextIter *start, GtkTextIter *end)
{
    // An empty pattern would match at every place without moving on.
    if (pattern.isEmpty())
        return false;
    // TEXT_ONLY lets a match run across embedded images and child widgets, which the buffer also
    // counts as characters.
    const auto flags = GtkTextSearchFlags(GTK_TEXT_SEARCH_TEXT_ONLY
                                          | (mode == PersonWays::FindMode::CaseInsensitive
                                                     ? GTK_TEXT_SEARCH_CASE_INSENSITIVE
                                                     : 0));
    // The null limit lets the search run to the buffer's end; it does not wrap round to the start.
    return gtk_text_iter_forward_search(from, pattern.constData(), flags, start, end, nullptr);
}
} // namespace

// The checks run at the first call and their answer is kept for the life of the process. That
// first call also initializes GTK, so it has to come before any other use of GTK here.
QString GtkTextViewControl::unavailableReason()
{
    static const QString reason = [] {
        // GTK 3 and GTK 4 share their symbols' names: one process holds only one of them.
        if (void *gtk3 = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
            // RTLD_NOLOAD loads nothing but still takes a reference to a library already there;
            // this gives it back.
            dlclose(gtk3);
            return QStringLiteral("GTK 4 : GTK 3 est déjà chargé dans ce processus (thème GTK de "
                                  "Qt ?) ; les deux ne tiennent pas ensemble");
        }
        // No accessibility bus to look for: it would only warn on machines without one.
        g_setenv("GTK_A11Y", "none", FALSE);
        // Unlike gtk_init(), this returns false instead of ending the process when no display
        // opens.
        if (!gtk_init_check())
            return QStringLiteral("GTK 4 : aucun écran accessible (DISPLAY et WAYLAND_DISPLAY "
                                  "absents ou sans réponse)");
        return QString();
    }();
    return reason;
}

GtkTextViewControl::GtkTextViewControl(QWidget *parent)
    : GtkTextViewControl(parent, gtk_text_view_new)
{
}

// Takes the function that makes the view, so that another kind of view can be used; the casts
// below need it to be a GtkTextView.
GtkTextViewControl::GtkTextViewControl(QWidget *parent, ViewMaker makeView)
{
    // Ends the process: callers must ask unavailableReason() before they construct a control.
    if (!unavailableReason().isEmpty())
        qFatal("%s", qPrintable(unavailableReason()));
    turnAnimationsOff();
    m_window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(m_window), "Lenteur");
    m_scrolled = gtk_scrolled_window_new();
    m_view = makeView();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_view), GTK_WRAP_WORD_CHAR);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(m_scrolled), m_view);
    gtk_window_set_child(GTK_WINDOW(m_window), m_scrolled);
    // The view owns the buffer and no reference is taken here, so m_buffer is good only as long as
    // the view.
    m_buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_view));
    m_changes = g_signal_connect(m_buffer, "changed", G_CALLBACK(bufferChanged), this);
    // Without a parent no style sheet is added, and the view keeps the font of GTK's theme.
    if (parent) {
        m_windowFont = parent->font();
        setViewFont(m_windowFont);
    }
}

GtkTextViewControl::~GtkTextViewControl()
{
    // The handler holds a pointer to this object, so it goes first; then the window is destroyed
    // with the widgets in it. The provider's own reference is released last.
    g_signal_handler_disconnect(m_buffer, m_changes);
    gtk_window_destroy(GTK_WINDOW(m_window));
    if (m_font)
        g_object_unref(m_font);
}

// Remembers the font, since setFontPixels() starts from it, and writes it as a style sheet for
// this view alone. With no font the sheet is empty, which gives the view back its theme's font.
void GtkTextViewControl::setViewFont(const std::optional<QFont> &font)
{
    m_viewFont = font;
    // One provider serves the control's whole life: later calls load a new sheet into it, which
    // replaces the old one, rather than stacking another on the view.
    if (!m_font) {
        m_font = gtk_css_provider_new();
        // GTK 4.10 deprecates a widget's own style providers without a replacement: one for the
        // whole display would set the font of every text view the process makes.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_style_context_add_provider(gtk_widget_get_style_context(m_view),
                                       GTK_STYLE_PROVIDER(m_font),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    QByteArray css;
    // The family Qt draws for this font, not the one it asks for, so that GTK draws what the Qt
    // views draw; quoted so that no family's name can end the style sheet's string.
    if (font) {
        const std::string family =
                FontFamily::cssString(QFontInfo(*font).family().toStdString());
        // A font sized in points has a pixelSize() of -1, and then gets 11px.
        css = QStringLiteral("textview { font-family: %1; font-size: %2px; }")
                      .arg(QString::fromStdString(family))
                      .arg(font->pixelSize() > 0 ? font->pixelSize() : 11)
                      .toUtf8();
    }
    // GTK 4.12 reads a style sheet from a string and deprecates the older call, which is all
    // Debian 12's GTK 4.8 has.
#if GTK_CHECK_VERSION(4, 12, 0)
    gtk_css_provider_load_from_string(m_font, css.constData());
#else
    gtk_css_provider_load_from_data(m_font, css.constData(), css.size());
#endif
}

// Any insertion or deletion makes the finished layout stale, whichever method made it.
void GtkTextViewControl::bufferChanged(GtkTextBuffer *, void *control)
{
    static_cast<GtkTextViewControl *>(control)->m_laidOut = false;
}

// Uses only the width and height of the geometry. Presenting a window merely asks for it: the loop
// must run until the view is mapped, or paintNow() would return without painting.
void GtkTextViewControl::placeView(const QRect &geometry)
{
    gtk_window_set_default_size(GTK_WINDOW(m_window), geometry.width(), geometry.height());
    gtk_window_present(GTK_WINDOW(m_window));
    iterateUntil([this] { return gtk_widget_get_mapped(m_view); }, frameDeadlineMs);
    paintNow();
}

std::unique_ptr<PaintWatch> GtkTextViewControl::watchPaints()
{
    return std::make_unique<FramePaintWatch>(m_view);
}

// Only ever raises the flag, and skips the scan once it is up. Deleting the last such character
// leaves it raised: conversions then read text without need, but their results stay right.
void GtkTextViewControl::noteText(const QString &text)
{
    if (!m_hasAstral && hasSurrogate(text))
        m_hasAstral = true;
}

// Replaces the whole text, so the flag is lowered before the new text is examined; what the old
// text held no longer counts.
void GtkTextViewControl::setBufferText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    m_hasAstral = false;
    noteText(text);
    gtk_text_buffer_set_text(m_buffer, bytes.constData(), int(bytes.size()));
}

// From a UTF-16 position to GTK's offset. In an "a", an emoji and a "b", the "b" is at position 3,
// but the three units before it are two characters, so its offset is 2. With the flag raised, each
// call copies the whole text.
int GtkTextViewControl::characterOffset(int position) const
{
    if (!m_hasAstral)
        return position;
    return int(text().left(position).toUcs4().size());
}

// The inverse of characterOffset(): reads the text before the offset and counts its UTF-16 units.
// For the same three characters, offset 2 gives position 3.
int GtkTextViewControl::utf16Position(int offset) const
{
    if (!m_hasAstral)
        return offset;
    GtkTextIter start, at;
    gtk_text_buffer_get_start_iter(m_buffer, &start);
    gtk_text_buffer_get_iter_at_offset(m_buffer, &at, offset);
    // TRUE includes hidden text, which GTK's offsets count as well.
    char *before = gtk_text_buffer_get_text(m_buffer, &start, &at, TRUE);
    const int position = int(QString::fromUtf8(before).size());
    g_free(before);
    return position;
}

// GTK puts an offset beyond the text at the buffer's end.
void GtkTextViewControl::iterAt(int position, GtkTextIter *iter) const
{
    gtk_text_buffer_get_iter_at_offset(m_buffer, iter, characterOffset(position));
}

void GtkTextViewControl::clear()
{
    setBufferText(QString());
    // Setting the text marks the buffer as modified, so the flag is reset after it, not before.
    gtk_text_buffer_set_modified(m_buffer, FALSE);
}

// Both the bytes and the flag were worked out when the WholeText was made: nothing is converted or
// scanned here.
void GtkTextViewControl::load(const WholeText &text)
{
    gtk_text_buffer_set_text(m_buffer, text.utf8.constData(), int(text.utf8.size()));
    m_hasAstral = text.astral;
}

bool GtkTextViewControl::insertBySevenSteps(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
        const QString &line = lines.at(i);
        int count = gtk_text_buffer_get_line_count(m_buffer);
        GtkTextIter last;
        gtk_text_buffer_get_iter_at_line(m_buffer, &last, count - 1);
        if (gtk_text_iter_get_chars_in_line(&last) == 0)
            --count;
        GtkTextIter at;
        // Line count exists only when the last line was empty. When it holds text, count is one
        // past it, and the new line goes at the end with its break in front.
        const bool atLine = gtk_text_buffer_get_iter_at_line(m_buffer, &at, count)
                && count < gtk_text_buffer_get_line_count(m_buffer);
        if (!atLine)
            gtk_text_buffer_get_end_iter(m_buffer, &at);
        const int start = gtk_text_iter_get_offset(&at);
        const QString text = atLine ? line + u'\n' : u'\n' + line;
        const QByteArray bytes = text.toUtf8();
        gtk_text_buffer_place_cursor(m_buffer, &at);
        gtk_text_buffer_insert_at_cursor(m_buffer, bytes.constData(), int(bytes.size()));
        GtkTextIter cursor;
        gtk_text_buffer_get_iter_at_mark(m_buffer, &cursor, gtk_text_buffer_get_insert(m_buffer));
        // Compared in GTK's characters, hence toUcs4(). For "ab" at offset 0 the cursor must stand
        // at 3, after the break.
        if (gtk_text_iter_get_offset(&cursor) != start + int(text.toUcs4().size()))
            return false;
    }
    return true;
}

void GtkTextViewControl::append(const QStringList &lines)
{
    // Fetched once: each insertion moves the iterator to the end of what it inserted, which is
    // again the buffer's end.
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i) {
        const QString &line = lines.at(i);
        // The break follows each line, so "a" and "b" give "a\nb\n", with an empty last line,
        // where appendText() would leave none.
        const QByteArray bytes = (line + u'\n').toUtf8();
        gtk_text_buffer_insert(m_buffer, &end, bytes.constData(), int(bytes.size()));
    }
}

// Hides the scrolled window, not the toplevel. The view is then unmapped, so paintNow() returns at
// once until painting is on again.
void GtkTextViewControl::setPainting(bool on)
{
    setChildPainting(m_scrolled, on);
}

// Asks for a redraw and runs the loop until the clock has painted a frame, or two seconds have
// passed. A view that is not mapped would get no frame, so there is nothing to wait for.
void GtkTextViewControl::paintNow()
{
    if (!gtk_widget_get_mapped(m_view))
        return;
    bool painted = false;
    GdkFrameClock *clock = gtk_widget_get_frame_clock(m_view);
    const unsigned long handler
            = g_signal_connect(clock, "after-paint", G_CALLBACK(FramePaintWatch::countPaint), &painted);
    gtk_widget_queue_draw(m_view);
    iterateUntil([&painted] { return painted; }, frameDeadlineMs);
    // The handler writes to a local variable: left connected, the next frame would write to a
    // stack frame that is gone.
    g_signal_handler_disconnect(clock, handler);
}

// Returns at once when the loop is already idle. If the deadline passes first, m_laidOut is false.
void GtkTextViewControl::finishLayout()
{
    // Once the loop has nothing left to do, the idle handler has measured every line; a timer
    // that comes due afterwards is not layout.
    m_laidOut = iterateUntil([] { return !g_main_context_pending(nullptr); }, layoutDeadlineMs);
}

QString GtkTextViewControl::text() const
{
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(m_buffer, &start, &end);
    char *bytes = gtk_text_buffer_get_text(m_buffer, &start, &end, TRUE);
    const QString text = QString::fromUtf8(bytes);
    // GTK hands over a newly allocated copy, which the caller must free.
    g_free(bytes);
    return text;
}

void GtkTextViewControl::appendLine(const QString &line)
{
    appendText(line);
}

// Puts the break before the text, and none into an empty buffer, so "a" then "b" gives "a\nb" with
// no empty line at the end.
void GtkTextViewControl::appendText(const QString &text)
{
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    noteText(text);
    const QByteArray bytes = (gtk_text_iter_get_offset(&end) == 0 ? text : u'\n' + text).toUtf8();
    gtk_text_buffer_insert(m_buffer, &end, bytes.constData(), int(bytes.size()));
}

void GtkTextViewControl::trimToLines(int lines)
{
    const int total = lineTotal();
    if (total <= lines)
        return;
    GtkTextIter start, cut;
    gtk_text_buffer_get_start_iter(m_buffer, &start);
    if (lines > 0)
        gtk_text_buffer_get_iter_at_line(m_buffer, &cut, total - lines);
    else
        gtk_text_buffer_get_end_iter(m_buffer, &cut);
    gtk_text_buffer_delete(m_buffer, &start, &cut);
}

// GTK says an empty buffer has one line; here it has none. paragraphCount() keeps GTK's count, so
// it gives 1 for the same buffer.
int GtkTextViewControl::lineTotal() const
{
    if (gtk_text_buffer_get_char_count(m_buffer) == 0)
        return 0;
    return gtk_text_buffer_get_line_count(m_buffer);
}

void GtkTextViewControl::scrollToEnd()
{
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    // The scroll follows the insert mark, so the caret has to be moved first. The last arguments
    // then align it with the left and bottom edges.
    gtk_text_buffer_place_cursor(m_buffer, &end);
    // Unlike scroll_to_iter, scrolling to a mark waits until the lines' heights are known.
    gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(m_view), gtk_text_buffer_get_insert(m_buffer), 0.0,
                                 TRUE, 0.0, 1.0);
}

// Wrapping changes the lines' heights but not the text, so bufferChanged() does not run and the
// layout has to be invalidated here.
void GtkTextViewControl::setWrapping(bool on)
{
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_view), on ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
    invalidateLayout();
}

// Both directions start from the window's font, so a size given by setFontPixels() does not
// outlast a switch.
void GtkTextViewControl::setMonospace(bool on)
{
    setViewFont(on ? monospaceFont(m_windowFont.value_or(QFont())) : m_windowFont);
    invalidateLayout();
}

int GtkTextViewControl::paragraphCount()
{
    return gtk_text_buffer_get_line_count(m_buffer);
}

// Gives -1 for a paragraph past the last one, where GTK would put the iterator at the buffer's
// end.
int GtkTextViewControl::paragraphStart(int paragraph)
{
    GtkTextIter iter;
    if (paragraph >= paragraphCount()
        || !gtk_text_buffer_get_iter_at_line(m_buffer, &iter, paragraph))
        return -1;
    return utf16Position(gtk_text_iter_get_offset(&iter));
}

// The length without the break, of the paragraph that holds the position. In "abc\nde", position 1
// is in a line of 4 characters, break included, which gives 3; position 5 is in the last line,
// which gives 2.
int GtkTextViewControl::paragraphLength(int position)
{
    GtkTextIter start;
    iterAt(position, &start);
    const int line = gtk_text_iter_get_line(&start);
    if (m_hasAstral)
        return int(paragraphText(line).size());
    // Without characters beyond the BMP, GTK's characters are UTF-16 units: no text to read. Every
    // line but the last ends with its one break, an LF.
    gtk_text_iter_set_line_offset(&start, 0);
    const int characters = gtk_text_iter_get_chars_in_line(&start);
    return line + 1 < gtk_text_buffer_get_line_count(m_buffer) ? characters - 1 : characters;
}

QString GtkTextViewControl::paragraphText(int paragraph)
{
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_line(m_buffer, &start, paragraph);
    // On an empty line the iterator is already at the line's end, and moving it forward would take
    // it to the end of the next: paragraph 1 of "a\n\nb" would read as "\nb".
    end = start;
    if (!gtk_text_iter_ends_line(&end))
        gtk_text_iter_forward_to_line_end(&end);
    char *bytes = gtk_text_buffer_get_text(m_buffer, &start, &end, TRUE);
    const QString text = QString::fromUtf8(bytes);
    g_free(bytes);
    return text;
}

int GtkTextViewControl::characterCount()
{
    const int characters = gtk_text_buffer_get_char_count(m_buffer);
    return m_hasAstral ? utf16Position(characters) : characters;
}

void GtkTextViewControl::select(int start, int end)
{
    GtkTextIter anchor, cursor;
    iterAt(start, &anchor);
    iterAt(end, &cursor);
    // The insert mark takes the end and the other mark the start, so the caret stands after the
    // selected text.
    gtk_text_buffer_select_range(m_buffer, &cursor, &anchor);
}

// GTK gives the bounds in text order, whichever end the caret is at. With nothing selected, both
// are the caret's position.
RichEditControl::Selection GtkTextViewControl::currentSelection()
{
    GtkTextIter start, end;
    gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
    return {utf16Position(gtk_text_iter_get_offset(&start)),
            utf16Position(gtk_text_iter_get_offset(&end))};
}

void GtkTextViewControl::insertAtSelection(const QString &text)
{
    noteText(text);
    const QByteArray bytes = text.toUtf8();
    // Nothing happens when nothing is selected.
    gtk_text_buffer_delete_selection(m_buffer, TRUE, TRUE);
    gtk_text_buffer_insert_at_cursor(m_buffer, bytes.constData(), int(bytes.size()));
}

void GtkTextViewControl::loadPlainText(const QString &text)
{
    // GTK keeps CR LF as one break of two characters: the breaks are made single first.
    setBufferText(singleBreaks(text));
}

// When the conversion refuses the bytes, the buffer and its flag keep their old state. Otherwise
// the conversion itself reports characters beyond U+FFFF, which saves a second scan.
bool GtkTextViewControl::loadPlainBytes(const char *data, qint64 size)
{
    bool astral = false;
    if (!plainTextAsUtf8(data, size, &m_loaded, &astral))
        return false;
    gtk_text_buffer_set_text(m_buffer, m_loaded.constData(), int(m_loaded.size()));
    m_hasAstral = astral;
    return true;
}

// Only the document's plain text, up to the limit, reaches the buffer; its formatting does not.
void GtkTextViewControl::loadRichText(const RtfDocument &document, int characterLimit)
{
    setBufferText(singleBreaks(rtfPlainText(document, characterLimit)));
}

void GtkTextViewControl::replaceText(const QString &text)
{
    setBufferText(singleBreaks(text));
}

void GtkTextViewControl::setModifiedFlag(bool modified)
{
    gtk_text_buffer_set_modified(m_buffer, modified);
}

bool GtkTextViewControl::modifiedFlag()
{
    return gtk_text_buffer_get_modified(m_buffer);
}

QString GtkTextViewControl::renderer() const
{
    return gskRendererOfGtkWindow(m_window);
}

quint32 GtkTextViewControl::xWindow() const
{
    return xWindowOfGtkWindow(m_window);
}

void GtkTextViewControl::focusView()
{
    gtk_widget_grab_focus(m_view);
}

// The setting belongs to GTK's default settings object, so it holds for every GTK view in the
// process.
void GtkTextViewControl::stopCaretBlink()
{
    g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    // The view reads the setting when it gains the focus: one that has it blinks on until it
    // loses it and gains it again.
    if (gtk_widget_has_focus(m_view)) {
        gtk_window_set_focus(GTK_WINDOW(m_window), nullptr);
        gtk_widget_grab_focus(m_view);
    }
}

// Brings the position into the text first: 99 in a text of 5 units becomes 5, and a negative one
// becomes 0.
bool GtkTextViewControl::placeCaret(int position)
{
    GtkTextIter at;
    iterAt(qBound(0, position, characterCount()), &at);
    gtk_text_buffer_place_cursor(m_buffer, &at);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(m_view), gtk_text_buffer_get_insert(m_buffer));
    return true;
}

QRect GtkTextViewControl::scrollBarGroove() const
{
    return scrollBarGrooveInGtkWindow(m_scrolled, m_window);
}

void GtkTextViewControl::scrollToTop()
{
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(m_buffer, &start);
    gtk_text_buffer_place_cursor(m_buffer, &start);
    // The top is the adjustment's lower bound whatever the lines' heights, so this needs no
    // measured layout.
    GtkAdjustment *rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_view));
    gtk_adjustment_set_value(rows, gtk_adjustment_get_lower(rows));
}

// Both ranges are in buffer coordinates, and any overlap counts. With 100 pixels visible from 900,
// a last line of height 20 at 990 is shown in part and gives true; one at 1000 gives false.
bool GtkTextViewControl::showsEnd() const
{
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(GTK_TEXT_VIEW(m_view), &visible);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(m_buffer, &end);
    int y = 0;
    int height = 0;
    gtk_text_view_get_line_yrange(GTK_TEXT_VIEW(m_view), &end, &y, &height);
    return y + height > visible.y && y < visible.y + visible.height;
}

bool GtkTextViewControl::offersFind(FindMode mode) const
{
    return mode != FindMode::RegularExpression;
}

// Always throws, so the code after a call runs only for a mode the widget offers.
void GtkTextViewControl::refuseFind(FindMode mode)
{
    throw Exception(mode == FindMode::RegularExpression
                            ? QStringLiteral("la recherche de GtkTextView n'a pas d'expressions "
                                             "régulières")
                            : QStringLiteral("ce widget n'offre pas ce mode de recherche"));
}

void GtkTextViewControl::selectionEnd(GtkTextIter *iter) const
{
    GtkTextIter start;
    gtk_text_buffer_get_selection_bounds(m_buffer, &start, iter);
}

// Leaves the caret at the match's end, where the next findNext() starts.
int GtkTextViewControl::selectMatch(const GtkTextIter *start, const GtkTextIter *end)
{
    gtk_text_buffer_select_range(m_buffer, end, start);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(m_view), gtk_text_buffer_get_insert(m_buffer));
    return utf16Position(gtk_text_iter_get_offset(start));
}

// Searches from the end of the selection, and leaves the selection alone when it finds nothing.
// For "a" in "aba" with the caret at 0, successive calls give 0, 2 and -1.
int GtkTextViewControl::findNext(const QString &pattern, FindMode mode)
{
    if (!offersFind(mode))
        refuseFind(mode);
    GtkTextIter from, start, end;
    selectionEnd(&from);
    if (!searchForward(&from, pattern.toUtf8(), mode, &start, &end))
        return -1;
    return selectMatch(&start, &end);
}

int GtkTextViewControl::findAll(const QString &pattern, FindMode mode)
{
    if (!offersFind(mode))
        refuseFind(mode);
    // The buffer's tag table owns the tag, which is made once and reused by later searches.
    if (!m_matchTag)
        m_matchTag
                = gtk_text_buffer_create_tag(m_buffer, nullptr, "background", "#ffd84d", nullptr);
    // The old highlights go first, even for an empty pattern, which then counts 0. Tags do not
    // alter the text, so "from" is still valid as the start of the search.
    GtkTextIter from, last;
    gtk_text_buffer_get_bounds(m_buffer, &from, &last);
    gtk_text_buffer_remove_tag(m_buffer, m_matchTag, &from, &last);
    const QByteArray bytes = pattern.toUtf8();
    int count = 0;
    GtkTextIter start, end;
    while (searchForward(&from, bytes, mode, &start, &end)) {
        gtk_text_buffer_apply_tag(m_buffer, m_matchTag, &start, &end);
        ++count;
        // Going on from the match's end keeps matches from overlapping: "aa" is found twice in
        // "aaaa".
        from = end;
    }
    return count;
}

// Reads the font the view's Pango context has now, not the one last asked for, so setFontPixels()
// can wait on it.
int GtkTextViewControl::fontPixels() const
{
    return pangoFontPixels(
            pango_context_get_font_description(gtk_widget_get_pango_context(m_view)));
}

void GtkTextViewControl::setFontPixels(int pixels)
{
    // Keeps the family in use: the view's font if one is set, else the window's, else Qt's
    // default.
    QFont font = m_viewFont.value_or(m_windowFont.value_or(QFont()));
    font.setPixelSize(pixels);
    setViewFont(font);
    invalidateLayout();
    // GTK takes the style sheet's change from its loop, at the next frame of a view shown: the
    // view has its font once its Pango context has it.
    if (gtk_widget_get_mapped(m_view))
        iterateUntil([this, pixels] { return fontPixels() == pixels; }, frameDeadlineMs);
}

PersonWays::Chord GtkTextViewControl::selectAllChord() const
{
    return controlChord(KeysymA);
}

PersonWays::Chord GtkTextViewControl::pasteChord() const
{
    return controlChord(KeysymV);
}

PersonWays::Chord GtkTextViewControl::undoChord() const
{
    return controlChord(KeysymZ);
}
