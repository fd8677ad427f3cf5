/*
 * Turns X events into edits of a FloorText and draws the result with core requests over XCB.
 * handle() takes an event: a key goes through the key map and becomes an edit, the wheel scrolls,
 * and redraw() then draws the caret's line, the whole view or nothing, as the text answered. Each
 * draw ends in paintEnded(), which flushes and, once recording has started, notes the time. The
 * constructor opens the font before it makes the graphics context and counts the rows, since both
 * use what openFont() finds. The connection is not owned and must outlive the window.
 */
#include "floorwindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The keysyms the floor answers, as X's keysymdef.h has them.
enum : std::uint32_t {
    keyBackSpace = 0xff08,
    keyReturn = 0xff0d,
    keyHome = 0xff50,
    keyUp = 0xff52,
    keyDown = 0xff54,
    keyPageUp = 0xff55,
    keyPageDown = 0xff56,
    keyEnd = 0xff57,
    keyKeypadEnter = 0xff8d,
};
// The wheel's buttons, and how far a notch scrolls, as a text view's default.
constexpr xcb_button_t wheelUp = 4;
constexpr xcb_button_t wheelDown = 5;
constexpr int wheelLines = 3;
// Core requests carry at most 255 characters of text.
constexpr std::size_t textChunk = 255;
constexpr int margin = 2;
constexpr char fontName[] = "fixed";

// The keysyms of ASCII's printable characters equal their codes, so that edit() can cast one to
// char.
bool printable(std::uint32_t keysym)
{
    return keysym >= 0x20 && keysym <= 0x7e;
}

double monotonicMs()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceStart).count();
}

} // namespace

FloorWindow::FloorWindow(xcb_connection_t *connection, int width, int height, FloorText text)
    : m_connection(connection),
      m_width(width),
      m_height(height),
      m_text(std::move(text)),
      m_keyMap(connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    m_window = xcb_generate_id(connection);
    // Without these masks the server would send none of the exposures, keys, button presses and
    // size changes that handle() answers; a mapping notify comes unasked.
    const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS
            | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const std::uint32_t windowValues[] = {screen->white_pixel, events};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0,
                      std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, windowValues);
    const char title[] = "lenteur-floor";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof title - 1, title);
    openFont();
    m_gc = xcb_generate_id(connection);
    // The values go in the order of the mask's bits, lowest first: the font comes last, and is
    // left unread when its bit is not set.
    const std::uint32_t gcValues[] = {screen->black_pixel, screen->white_pixel, m_font};
    xcb_create_gc(connection, m_gc, m_window,
                  XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | (m_font ? XCB_GC_FONT : 0), gcValues);
    // A height of 474 with cells of 13 gives (474 - 2) / 13 = 36 rows; a last row only partly in
    // view is not counted.
    m_text.setRows((m_height - margin) / m_cell.height);
    xcb_map_window(connection, m_window);
    xcb_flush(connection);
}

FloorWindow::~FloorWindow()
{
    xcb_free_gc(m_connection, m_gc);
    if (m_font)
        xcb_close_font(m_connection, m_font);
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
}

// The font's cell from the server's metrics; where the server has no "fixed", the cell it would
// have had, each character drawn as a filled one.
void FloorWindow::openFont()
{
    const xcb_font_t font = xcb_generate_id(m_connection);
    // The check waits for the server's answer, so that a missing font is known before anything is
    // drawn with it.
    xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_open_font_checked(m_connection, font, sizeof fontName - 1, fontName));
    if (error) {
        std::free(error);
        std::fprintf(stderr,
                     "lenteur-floor : police « %s » introuvable sur le serveur, chaque "
                     "caractère est dessiné comme un rectangle plein\n",
                     fontName);
        return;
    }
    // Set only now, so that m_font stays 0 where the open failed: the graphics context, the
    // drawing and the destructor all test it.
    m_font = font;
    xcb_query_font_reply_t *metrics
            = xcb_query_font_reply(m_connection, xcb_query_font(m_connection, font), nullptr);
    if (!metrics)
        return;
    m_cell.width = std::max<int>(1, metrics->max_bounds.character_width);
    m_cell.ascent = metrics->font_ascent;
    m_cell.height = std::max(1, metrics->font_ascent + metrics->font_descent);
    std::free(metrics);
}

void FloorWindow::handle(const xcb_generic_event_t *event)
{
    // The top bit marks an event that a client sent with SendEvent; with it masked, such an event
    // is handled like the server's own.
    switch (event->response_type & ~0x80) {
    case XCB_EXPOSE:
        // The last of a series: one draw of the whole view answers them all.
        if (reinterpret_cast<const xcb_expose_event_t *>(event)->count == 0) {
            drawView();
            m_drawn = true;
        }
        break;
    case XCB_KEY_PRESS:
        keyPressed(reinterpret_cast<const xcb_key_press_event_t *>(event));
        break;
    case XCB_BUTTON_PRESS: {
        const xcb_button_t button
                = reinterpret_cast<const xcb_button_press_event_t *>(event)->detail;
        if (button == wheelUp || button == wheelDown)
            redraw(m_text.scroll(button == wheelUp ? -wheelLines : wheelLines));
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        m_width = configure->width;
        m_height = configure->height;
        // Nothing is drawn here: a window with the default bit gravity loses its contents when
        // resized, and the exposure that follows draws it with the new rows.
        m_text.setRows((m_height - margin) / m_cell.height);
        break;
    }
    case XCB_MAPPING_NOTIFY:
        if (reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request
            != XCB_MAPPING_POINTER)
            m_keyMap.reload();
        break;
    default:
        break;
    }
}

std::vector<double> FloorWindow::takePaints()
{
    return std::exchange(m_paints, {});
}

void FloorWindow::keyPressed(const xcb_key_press_event_t *event)
{
    const bool shift = event->state & XCB_MOD_MASK_SHIFT;
    const bool control = event->state & XCB_MOD_MASK_CONTROL;
    redraw(edit(m_keyMap.keysym(event->detail, shift), control));
}

FloorText::Redraw FloorWindow::edit(std::uint32_t keysym, bool control)
{
    // A letter typed with Control goes on to the switch, where it matches no case, and so is not
    // inserted.
    if (printable(keysym) && !control)
        return m_text.insert(char(keysym));
    switch (keysym) {
    case keyReturn:
    case keyKeypadEnter:
        return m_text.splitLine();
    case keyBackSpace:
        return m_text.deleteBack();
    case keyUp:
        return m_text.moveLines(-1);
    case keyDown:
        return m_text.moveLines(1);
    case keyPageUp:
        return m_text.movePages(-1);
    case keyPageDown:
        return m_text.movePages(1);
    case keyHome:
        return control ? m_text.toTextStart() : m_text.toLineStart();
    case keyEnd:
        return control ? m_text.toTextEnd() : m_text.toLineEnd();
    default:
        return FloorText::Redraw::Nothing;
    }
}

void FloorWindow::redraw(FloorText::Redraw redraw)
{
    // An edit that answers Line has left the caret's line in view, so the row passed lies between
    // 0 and rows() - 1.
    if (redraw == FloorText::Redraw::View)
        drawView();
    else if (redraw == FloorText::Redraw::Line)
        drawLine(m_text.caretLine() - m_text.topLine());
}

void FloorWindow::drawView()
{
    // A width and height of 0 reach to the window's edges. The first 0 asks for no exposure event,
    // which would start another draw.
    xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
    for (int row = 0; row < m_text.rows(); ++row)
        drawRow(row);
    paintEnded();
}

// One line alone, as an edit within it leaves it to draw: its row cleared, then drawn.
void FloorWindow::drawLine(int row)
{
    xcb_clear_area(m_connection, 0, m_window, 0, std::int16_t(margin + row * m_cell.height),
                   std::uint16_t(m_width), std::uint16_t(m_cell.height));
    drawRow(row);
    paintEnded();
}

// A row's line, then the caret where it is on it, on a row already cleared.
void FloorWindow::drawRow(int row)
{
    const int line = m_text.topLine() + row;
    if (line >= m_text.lineCount())
        return;
    // What would lie beyond the window's right edge is not drawn, as a view clips it.
    const std::size_t cells = std::size_t(std::max(0, m_width / m_cell.width + 1));
    // At 836 pixels and cells of 6 this keeps 836 / 6 + 1 = 140 characters; substr() takes a
    // shorter line whole.
    const std::string shown = m_text.line(line).substr(0, cells);
    const int top = margin + row * m_cell.height;
    if (m_font)
        drawGlyphs(shown, top + m_cell.ascent);
    else
        drawCells(shown, top);
    // The caret comes after the text, since image text also fills its background and would cover
    // it.
    if (line == m_text.caretLine())
        drawCaret(row);
}

void FloorWindow::drawGlyphs(const std::string &shown, int y)
{
    for (std::size_t start = 0; start < shown.size(); start += textChunk) {
        const std::string chunk = shown.substr(start, textChunk);
        // The length travels in one byte, hence the chunks: 300 characters go as 255 from column
        // 0, then 45 from column 255.
        xcb_image_text_8(m_connection, std::uint8_t(chunk.size()), m_window, m_gc,
                         std::int16_t(margin + int(start) * m_cell.width), std::int16_t(y),
                         chunk.data());
    }
}

// A space has no ink: only the other characters' cells are filled.
void FloorWindow::drawCells(const std::string &shown, int y)
{
    std::vector<xcb_rectangle_t> cells;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != ' ')
            cells.push_back({std::int16_t(margin + int(i) * m_cell.width), std::int16_t(y),
                             std::uint16_t(m_cell.width), std::uint16_t(m_cell.height)});
    }
    if (!cells.empty())
        xcb_poly_fill_rectangle(m_connection, m_window, m_gc, std::uint32_t(cells.size()),
                                cells.data());
}

void FloorWindow::drawCaret(int row)
{
    const xcb_rectangle_t caret
            = {std::int16_t(margin + m_text.caretColumn() * m_cell.width),
               std::int16_t(margin + row * m_cell.height), 1, std::uint16_t(m_cell.height)};
    xcb_poly_fill_rectangle(m_connection, m_window, m_gc, 1, &caret);
}

void FloorWindow::paintEnded()
{
    // The flush waits for no answer, so the time noted marks the requests handed over, not the
    // pixels drawn.
    xcb_flush(m_connection);
    if (m_recording)
        m_paints.push_back(monotonicMs());
}
