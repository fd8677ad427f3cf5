#pragma once

#include "floortext.h"
#include "keymap.h"

#include <xcb/xcb.h>

#include <string>
#include <vector>

// The floor's window on the X server: a white window that draws its text's lines with the
// server's core font, and answers keys, the wheel and exposures as a text view does, with nothing
// else between the event and the drawing. Every draw ends with the connection flushed, which hands
// the server all it was asked, as a toolkit's paint ends; its time then is a paint's end.
class FloorWindow
{
public:
    // On a connection that answers; the window is made and mapped but not yet drawn.
    FloorWindow(xcb_connection_t *connection, int width, int height, FloorText text);
    ~FloorWindow();
    FloorWindow(const FloorWindow &) = delete;
    FloorWindow &operator=(const FloorWindow &) = delete;

    xcb_window_t id() const { return m_window; }
    // Whether the window has been drawn once, after its first exposure.
    bool drawn() const { return m_drawn; }

    void handle(const xcb_generic_event_t *event);

    // From when paints are recorded: the draws before it set the window up.
    void startRecording() { m_recording = true; }
    // The ends of the draws since the last call, in ms on the monotonic clock.
    std::vector<double> takePaints();
    std::string text() const { return m_text.text(); }
    // The caret to the text's start and its first line at the top, as a driver asks between two
    // actions, so that each scrolls from the top.
    void showTop() { redraw(m_text.toTextStart()); }

private:
    struct Cell
    {
        int width = 6;
        int height = 13;
        int ascent = 10;
    };

    void openFont();
    void keyPressed(const xcb_key_press_event_t *event);
    FloorText::Redraw edit(std::uint32_t keysym, bool control);
    void redraw(FloorText::Redraw redraw);
    void drawView();
    void drawLine(int row);
    void drawRow(int row);
    void drawGlyphs(const std::string &shown, int y);
    void drawCells(const std::string &shown, int y);
    void drawCaret(int row);
    void paintEnded();

    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    xcb_font_t m_font = 0;
    Cell m_cell;
    int m_width;
    int m_height;
    FloorText m_text;
    KeyMap m_keyMap;
    bool m_drawn = false;
    bool m_recording = false;
    std::vector<double> m_paints;
};
