#include "vteterminalcontrol.h"

#include "exception.h"
#include "gtktextviewcontrol.h"
#include "gtkframes.h"
#include "gtkxwindow.h"
#include "rtfdocumentwriter.h"
#include "textbreaks.h"
#include "viewfont.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QFontInfo>
#include <QRect>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

#include <vte/vte.h>

namespace {

// Long enough for VTE to read any text the benchmark feeds it.
constexpr int readDeadlineMs = 60000;
constexpr int frameDeadlineMs = 2000;

// Device status report: VTE answers it, once it has read everything fed before it, with the
// "terminal OK" reply, which it hands to its commit signal even without a pty. It writes nothing.
// VTE 0.70 tells nothing else of what it has left to read: contents-changed comes after each
// slice it reads, whether more waits or not, and vte_terminal_feed only queues the bytes, which
// a timeout of VTE's reads some 10 ms later, a slice at a time.
constexpr char statusQuery[] = "\033[5n";
constexpr char statusReply[] = "\033[0n";

// PCRE2's compile flags, from pcre2.h, which VTE's headers leave out: a search's expression must
// be multiline, VTE matching it row by row.
constexpr quint32 pcre2Caseless = 0x00000008u;
constexpr quint32 pcre2Multiline = 0x00000400u;


// What a pty with onlcr hands a terminal for a text with LF breaks.
QByteArray terminalBytes(const QByteArray &utf8)
{
    QByteArray bytes = utf8;
    bytes.replace('\n', QByteArrayView("\r\n"));
    return bytes;
}

QByteArray terminalBytes(const QString &text)
{
    return terminalBytes(text.toUtf8());
}

PangoFontDescription *pangoFont(const QFont &font)
{
    PangoFontDescription *description = pango_font_description_new();
    // The family Qt draws for this font, so that the terminal draws what the Qt views draw.
    pango_font_description_set_family(description,
                                      QFontInfo(font).family().toUtf8().constData());
    if (font.pixelSize() > 0)
        pango_font_description_set_absolute_size(description, font.pixelSize() * PANGO_SCALE);
    else
        pango_font_description_set_size(description, int(font.pointSizeF() * PANGO_SCALE));
    return description;
}

// The text of whole rows FIRST to LAST, as written, in UTF-8, to be freed with g_free. VTE 0.72
// reads a range in a format it is given and 0.76 deprecates the older call, which Debian 12's
// VTE 0.70 is limited to; both take the last column included.
char *rowsText(VteTerminal *terminal, long first, long last)
{
    const long lastColumn = vte_terminal_get_column_count(terminal) - 1;
#if VTE_CHECK_VERSION(0, 72, 0)
    return vte_terminal_get_text_range_format(terminal, VTE_FORMAT_TEXT, first, 0, last,
                                              lastColumn, nullptr);
#else
    return vte_terminal_get_text_range(terminal, first, 0, last, lastColumn, nullptr, nullptr,
                                       nullptr);
#endif
}
} // namespace

QString VteTerminalControl::unavailableReason()
{
    return GtkTextViewControl::unavailableReason();
}

VteTerminalControl::VteTerminalControl(QWidget *parent)
{
    if (!unavailableReason().isEmpty())
        qFatal("%s", qPrintable(unavailableReason()));
    m_window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(m_window), "Lenteur");
    GtkWidget *terminal = vte_terminal_new();
    m_terminal = VTE_TERMINAL(terminal);
    // A terminal whose scrollback ends keeps only its last rows: this one keeps the whole text,
    // as one set to unlimited scrollback does, until a cap is asked for.
    vte_terminal_set_scrollback_lines(m_terminal, m_scrollback);
    // A blinking cursor would paint of its own accord, and keep GTK's loop busy.
    vte_terminal_set_cursor_blink_mode(m_terminal, VTE_CURSOR_BLINK_OFF);
    // Without a parent, VTE's own font.
    if (parent) {
        PangoFontDescription *font = pangoFont(monospaceFont(parent->font()));
        vte_terminal_set_font(m_terminal, font);
        pango_font_description_free(font);
    }
    m_commits = g_signal_connect(m_terminal, "commit", G_CALLBACK(committed), this);

    // In a scrolled window, as GTK's text view is, at the window's width. Beside a scroll bar in
    // a box, the window's frame clock at times stopped for good after its first frames (GTK 4.8
    // on X); there the terminal's natural size, which follows its columns, stays out of the
    // window's.
    m_scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scrolled), GTK_POLICY_NEVER,
                                   GTK_POLICY_ALWAYS);
    // A terminal's scroll bar stays; GTK's overlay one would fade out a second after a scroll,
    // painting frames of its own that the paint watch takes for the text's.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_scrolled), FALSE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(m_scrolled), terminal);
    gtk_window_set_child(GTK_WINDOW(m_window), m_scrolled);
    reset();
}

VteTerminalControl::~VteTerminalControl()
{
    g_signal_handler_disconnect(m_terminal, m_commits);
    gtk_window_destroy(GTK_WINDOW(m_window));
}

void VteTerminalControl::committed(VteTerminal *terminal, const char *text, unsigned size,
                                   void *control)
{
    if (QByteArrayView(text, size) != QByteArrayView(statusReply))
        return;
    auto *self = static_cast<VteTerminalControl *>(control);
    ++self->m_answers;
    // VTE may have painted what it read before it read the query after it: the frame that shows
    // it counts only once every query is answered, so one is asked for then. Where VTE's own
    // frame comes after the answer, as it mostly does, the two are one.
    if (self->hasReadAllAsked())
        gtk_widget_queue_draw(GTK_WIDGET(terminal));
}

void VteTerminalControl::placeView(const QRect &geometry)
{
    gtk_window_set_default_size(GTK_WINDOW(m_window), geometry.width(), geometry.height());
    gtk_window_present(GTK_WINDOW(m_window));
    GtkWidget *terminal = GTK_WIDGET(m_terminal);
    iterateUntil([terminal] { return gtk_widget_get_mapped(terminal); }, frameDeadlineMs);
    paintNow();
    // The rows a text took before the terminal had its width are wrapped again at that width,
    // and counted afresh.
    if (!m_empty)
        resetTo(text());
    else
        reset();
}

std::unique_ptr<PaintWatch> VteTerminalControl::watchPaints()
{
    // A frame painted before VTE has read a batch it was asked about shows the text before it.
    return std::make_unique<FramePaintWatch>(GTK_WIDGET(m_terminal),
                                             [this] { return hasReadAllAsked(); });
}

QString VteTerminalControl::selectionMissing() const
{
    return QStringLiteral("un terminal n'a pas de sélection où insérer : il ne prend du texte "
                          "qu'à la fin, par vte_terminal_feed");
}

void VteTerminalControl::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    vte_terminal_feed(m_terminal, bytes.constData(), bytes.size());
    m_empty = false;
    m_unread = true;
    m_textKnown = false;
    m_laidOut = false;
}

void VteTerminalControl::askWhenRead() const
{
    vte_terminal_feed(m_terminal, statusQuery, sizeof statusQuery - 1);
    ++m_queries;
}

bool VteTerminalControl::settle() const
{
    if (!m_unread)
        return true;
    askWhenRead();
    if (!iterateUntil([this] { return hasReadAllAsked(); }, readDeadlineMs))
        return false;
    m_unread = false;
    return true;
}

void VteTerminalControl::reset()
{
    // VTE keeps what it has not read yet through a reset, and would write it afterwards.
    settle();
    vte_terminal_reset(m_terminal, TRUE, TRUE);
    long column = 0;
    vte_terminal_get_cursor_position(m_terminal, &column, &m_startRow);
    m_empty = true;
    m_textKnown = false;
}

void VteTerminalControl::resetTo(const QString &text)
{
    reset();
    feed(terminalBytes(text));
    settle();
}

long VteTerminalControl::firstRow(long cursorRow) const
{
    // VTE numbers rows from its start, through resets, and keeps the scrollback's length of them,
    // never fewer than a screen, up to the cursor's.
    if (m_scrollback < 0)
        return m_startRow;
    const long kept = std::max(m_scrollback, vte_terminal_get_row_count(m_terminal));
    return std::max(m_startRow, cursorRow + 1 - kept);
}

const QString &VteTerminalControl::heldText() const
{
    settle();
    if (m_textKnown)
        return m_text;
    long column = 0;
    long row = 0;
    vte_terminal_get_cursor_position(m_terminal, &column, &row);
    // The rows VTE wrapped at its width come joined, each line that the cursor left by a break
    // ends with one LF, and what was written stays as written (trailing spaces and tabs too).
    // The row the cursor is on comes without a break: the text ends there.
    char *bytes = rowsText(m_terminal, firstRow(row), row);
    m_text = QString::fromUtf8(bytes);
    g_free(bytes);
    m_starts.assign(1, 0);
    for (qsizetype at = m_text.indexOf(u'\n'); at >= 0; at = m_text.indexOf(u'\n', at + 1))
        m_starts.push_back(int(at + 1));
    m_textKnown = true;
    return m_text;
}

bool VteTerminalControl::placeCaret(int position)
{
    if (position != heldText().size())
        return false;
    if (!vte_terminal_get_pty(m_terminal)) {
        GError *error = nullptr;
        VtePty *pty = vte_pty_new_sync(VTE_PTY_DEFAULT, nullptr, &error);
        if (!pty) {
            g_clear_error(&error);
            return false;
        }
        vte_terminal_set_pty(m_terminal, pty);
        g_object_unref(pty);
    }
    vte_terminal_set_input_enabled(m_terminal, TRUE);
    scrollToEnd();
    return true;
}

QString VteTerminalControl::plainText() const
{
    if (vte_terminal_get_pty(m_terminal))
        m_textKnown = false;
    return heldText();
}

void VteTerminalControl::clear()
{
    reset();
    m_modified = false;
}

void VteTerminalControl::load(const WholeText &text)
{
    // The same text, still held, was made ready by an earlier load: only the first of a text
    // converts it, and the benchmark's warm-up refills make that one.
    if (text.utf8.constData() != m_preparedFrom.constData()
        || text.utf8.size() != m_preparedFrom.size()) {
        m_preparedFrom = text.utf8;
        m_prepared = terminalBytes(text.utf8);
    }
    feed(m_prepared);
}

bool VteTerminalControl::insertBySevenSteps(const QStringList &)
{
    throw Exception(selectionMissing());
}

void VteTerminalControl::append(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size() && !refillDeadline().stopsBefore(i); ++i)
        feed(lines.at(i).toUtf8() + "\r\n");
}

void VteTerminalControl::setPainting(bool on)
{
    setChildPainting(m_scrolled, on);
}

void VteTerminalControl::paintNow()
{
    m_laidOut = settle();
    GtkWidget *terminal = GTK_WIDGET(m_terminal);
    if (!gtk_widget_get_mapped(terminal))
        return;
    bool painted = false;
    GdkFrameClock *clock = gtk_widget_get_frame_clock(terminal);
    const unsigned long handler
            = g_signal_connect(clock, "after-paint", G_CALLBACK(FramePaintWatch::countPaint), &painted);
    gtk_widget_queue_draw(terminal);
    iterateUntil([&painted] { return painted; }, frameDeadlineMs);
    g_signal_handler_disconnect(clock, handler);
}

void VteTerminalControl::finishLayout()
{
    m_laidOut = settle();
}

QString VteTerminalControl::text() const
{
    return heldText();
}

void VteTerminalControl::markBatchEnd()
{
    askWhenRead();
}

void VteTerminalControl::appendLine(const QString &line)
{
    appendText(line);
}

void VteTerminalControl::appendText(const QString &text)
{
    const QByteArray bytes = terminalBytes(text);
    feed(m_empty ? bytes : "\r\n" + bytes);
}

bool VteTerminalControl::setOwnLineCap(int lines)
{
    settle();
    // What the old cap dropped stays dropped under a longer one.
    long column = 0;
    long row = 0;
    vte_terminal_get_cursor_position(m_terminal, &column, &row);
    m_startRow = firstRow(row);
    m_scrollback = lines > 0 ? lines : -1;
    vte_terminal_set_scrollback_lines(m_terminal, m_scrollback);
    m_textKnown = false;
    return true;
}

void VteTerminalControl::trimToLines(int lines)
{
    if (lines <= 0) {
        reset();
        return;
    }
    if (lineTotal() <= lines)
        return;
    const int from = m_starts[m_starts.size() - size_t(lines)];
    resetTo(heldText().mid(from));
}

int VteTerminalControl::lineTotal() const
{
    const QString &held = heldText();
    return held.isEmpty() ? 0 : int(m_starts.size());
}

void VteTerminalControl::scrollToEnd()
{
    // Not waiting for VTE to read what came in: a view at the end stays there as it does.
    GtkAdjustment *rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_terminal));
    gtk_adjustment_set_value(rows,
                             gtk_adjustment_get_upper(rows) - gtk_adjustment_get_page_size(rows));
}

int VteTerminalControl::paragraphCount()
{
    heldText();
    return int(m_starts.size());
}

int VteTerminalControl::paragraphStart(int paragraph)
{
    heldText();
    return paragraph < int(m_starts.size()) ? m_starts[size_t(paragraph)] : -1;
}

int VteTerminalControl::paragraphLength(int position)
{
    const QString &held = heldText();
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const int end = next == m_starts.end() ? int(held.size()) : *next - 1;
    return end - *(next - 1);
}

QString VteTerminalControl::paragraphText(int paragraph)
{
    const QString &held = heldText();
    const int start = m_starts[size_t(paragraph)];
    return held.mid(start, paragraphLength(start));
}

int VteTerminalControl::characterCount()
{
    return int(heldText().size());
}

void VteTerminalControl::select(int, int)
{
    throw Exception(selectionMissing());
}

RichEditControl::Selection VteTerminalControl::currentSelection()
{
    throw Exception(selectionMissing());
}

void VteTerminalControl::insertAtSelection(const QString &)
{
    throw Exception(selectionMissing());
}

void VteTerminalControl::loadPlainText(const QString &text)
{
    resetTo(singleBreaks(text));
}

void VteTerminalControl::loadRichText(const RtfDocument &document, int characterLimit)
{
    resetTo(singleBreaks(rtfPlainText(document, characterLimit)));
}

void VteTerminalControl::replaceText(const QString &text)
{
    resetTo(singleBreaks(text));
}

QString VteTerminalControl::renderer() const
{
    return gskRendererOfGtkWindow(m_window);
}

quint32 VteTerminalControl::xWindow() const
{
    return xWindowOfGtkWindow(m_window);
}

void VteTerminalControl::focusView()
{
    gtk_widget_grab_focus(GTK_WIDGET(m_terminal));
}

void VteTerminalControl::stopCaretBlink()
{
    vte_terminal_set_cursor_blink_mode(m_terminal, VTE_CURSOR_BLINK_OFF);
}

QRect VteTerminalControl::scrollBarGroove() const
{
    return scrollBarGrooveInGtkWindow(m_scrolled, m_window);
}

void VteTerminalControl::scrollToTop()
{
    settle();
    GtkAdjustment *rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_terminal));
    gtk_adjustment_set_value(rows, gtk_adjustment_get_lower(rows));
}

bool VteTerminalControl::showsEnd() const
{
    settle();
    long column = 0;
    long row = 0;
    vte_terminal_get_cursor_position(m_terminal, &column, &row);
    GtkAdjustment *rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_terminal));
    const double top = gtk_adjustment_get_value(rows);
    const double bottom = top + gtk_adjustment_get_page_size(rows);
    // VTE 0.80 (Debian 13's) scrolls no further than the last row written: an empty row the cursor
    // waits on after a final break lies past the end of its range, which the view then shows.
    return (row >= top && row < bottom) || bottom >= gtk_adjustment_get_upper(rows);
}

void VteTerminalControl::setSearch(const QString &pattern, FindMode mode)
{
    const QString expression
            = mode == FindMode::RegularExpression ? pattern : QRegularExpression::escape(pattern);
    quint32 flags = VTE_REGEX_FLAGS_DEFAULT | pcre2Multiline;
    if (mode == FindMode::CaseInsensitive)
        flags |= pcre2Caseless;
    const QByteArray bytes = expression.toUtf8();
    GError *error = nullptr;
    VteRegex *regex = vte_regex_new_for_search(bytes.constData(), bytes.size(), flags, &error);
    if (!regex) {
        const QString reason = QString::fromUtf8(error->message);
        g_error_free(error);
        throw Exception(
                QStringLiteral("expression régulière invalide « %1 » : %2").arg(pattern, reason));
    }
    vte_terminal_search_set_regex(m_terminal, regex, 0);
    vte_regex_unref(regex);
    vte_terminal_search_set_wrap_around(m_terminal, FALSE);
}

int VteTerminalControl::shownTextStart() const
{
    long column = 0;
    long row = 0;
    vte_terminal_get_cursor_position(m_terminal, &column, &row);
    const long first = firstRow(row);
    GtkAdjustment *rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_terminal));
    const long top = std::min(row, long(gtk_adjustment_get_value(rows)));
    if (top <= first)
        return 0;
    // The rows above the view, read as the text is: a row that ends a line ends with its break.
    char *above = rowsText(m_terminal, first, top - 1);
    const int start = int(QString::fromUtf8(above).size());
    g_free(above);
    return start;
}

int VteTerminalControl::findNext(const QString &pattern, FindMode mode)
{
    if (pattern.isEmpty())
        return -1;
    setSearch(pattern, mode);
    const QString &held = heldText();
    const bool afterMatch = vte_terminal_get_has_selection(m_terminal) && m_lastFound >= 0;
    const int from = afterMatch ? m_lastFound + 1 : shownTextStart();
    m_lastFound = -1;
    if (!vte_terminal_search_find_next(m_terminal))
        return -1;
    // VTE says what it selected, not where: the match is that text's first place at or after
    // where its search began.
    char *selected = vte_terminal_get_text_selected(m_terminal, VTE_FORMAT_TEXT);
    const QString match = QString::fromUtf8(selected);
    g_free(selected);
    m_lastFound = match.isEmpty() ? -1 : int(held.indexOf(match, from));
    return m_lastFound;
}

int VteTerminalControl::findAll(const QString &pattern, FindMode mode)
{
    if (pattern.isEmpty())
        return 0;
    // Compiled by VTE too, so that a pattern it refuses is refused here as well.
    setSearch(pattern, mode);
    QRegularExpression expression(
            mode == FindMode::RegularExpression ? pattern : QRegularExpression::escape(pattern),
            QRegularExpression::MultilineOption
                    | (mode == FindMode::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                         : QRegularExpression::NoPatternOption));
    int count = 0;
    for (QRegularExpressionMatchIterator matches = expression.globalMatch(heldText());
         matches.hasNext(); matches.next())
        ++count;
    return count;
}

int VteTerminalControl::fontPixels() const
{
    return pangoFontPixels(vte_terminal_get_font(m_terminal));
}

void VteTerminalControl::setFontPixels(int pixels)
{
    PangoFontDescription *font = pango_font_description_copy(vte_terminal_get_font(m_terminal));
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    vte_terminal_set_font(m_terminal, font);
    pango_font_description_free(font);
    m_textKnown = false;
}
