#pragma once

#include <QRect>
#include <QString>

// What the program must set up in a view, or read from it, for a person to act on it: the window
// a person's input reaches and whose pixels change, the caret's place, the scroll bar a person
// drags, whether the end shows, the widget's own find, the font's size. The input itself goes
// through the X server, never through these calls: they prepare a measurement and read its
// result, outside its timed part. One implementation per widget, beside ScenarioWays; a widget
// may offer none (RichEditControl::personWays() then says why), and a terminal, which has no
// caret to place nor find of its own, says so where it is asked.
class PersonWays
{
public:
    virtual ~PersonWays() = default;

    // The X window the view shows in, which takes the keyboard focus when a person clicks it: a
    // Qt widget's top-level window (Qt draws a top-level in one native window), a window of
    // another toolkit its own. 0 when the view is not on an X server (offscreen).
    virtual quint32 xWindow() const = 0;
    // What draws the window's pixels, as the reports name it: Qt's raster painter for the Qt
    // widgets, Qt Quick's scene graph backend, GTK 4's renderer (which GSK_RENDERER chooses, and
    // which decides much of GTK's latency on a server without a GPU).
    virtual QString renderer() const = 0;
    // Gives the view the focus within its window, so that the keys the X server delivers to the
    // window reach it; the window's own focus is the X server's, given by the one who types.
    virtual void focusView() = 0;
    // Stops the caret blinking, for good: a blink repaints by itself, and would be taken for the
    // answer to a key.
    virtual void stopCaretBlink() = 0;

    // Places the caret before the character at position (0 to the text's length, LF counting
    // one), no selection, and scrolls it into view. False, and nothing done, where the widget has
    // no caret to place (a terminal).
    virtual bool placeCaret(int position) = 0;
    // The widget's whole text, lines separated by LF, as the caret's positions count it.
    virtual QString plainText() const = 0;

    // The groove of the vertical scroll bar, in the coordinates of xWindow(), where a person
    // would drag its thumb from top to bottom; empty where the view shows none. A view shows
    // its bar as its text needs, once its event loop has measured the text: after a load, the
    // bar is there once the loop has run.
    virtual QRect scrollBarGroove() const = 0;
    // Shows the first line at the top, the caret at the start where there is one.
    virtual void scrollToTop() = 0;
    // Whether the text's last line shows in the view now.
    virtual bool showsEnd() const = 0;

    // The widget's own find, as its application's find bar calls it.
    enum class FindMode {
        Literal, // the text as written, case counting
        CaseInsensitive, // the text as written, case not counting
        RegularExpression, // the pattern as the widget's own regular expressions read it
    };
    // Whether the widget's own find offers the mode.
    virtual bool offersFind(FindMode mode) const = 0;
    // The first match at or after the caret, selected and scrolled into view: its position, or
    // -1 where there is none. Throws Exception for a mode the widget does not offer.
    virtual int findNext(const QString &pattern, FindMode mode) = 0;
    // Every match in the text, highlighted where the widget can show them all at once (a search
    // context's highlighting, an indicator, extra selections): how many there are.
    virtual int findAll(const QString &pattern, FindMode mode) = 0;
    // Whether findAll highlights what it finds.
    virtual bool highlightsMatches() const = 0;

    // The view's font size, in pixels, the family kept: the text is laid out again.
    virtual int fontPixels() const = 0;
    virtual void setFontPixels(int pixels) = 0;

    // A key chord of the widget's own bindings, as X keysyms, for a person's edits: none (0) where
    // the widget binds nothing to it, and a scenario then says it cannot be done.
    struct Chord
    {
        quint32 keysym = 0;
        bool control = false;
        bool shift = false;
    };
    // The keysyms of the chords the widgets bind, from X11/keysymdef.h, which this library does
    // not include: only the driver that types speaks to the X server.
    static constexpr quint32 KeysymA = 0x61;
    static constexpr quint32 KeysymV = 0x76;
    static constexpr quint32 KeysymZ = 0x7a;
    static constexpr quint32 KeysymSlash = 0x2f;
    static constexpr Chord controlChord(quint32 keysym) { return {keysym, true, false}; }

    virtual Chord selectAllChord() const = 0;
    virtual Chord pasteChord() const = 0;
    virtual Chord undoChord() const = 0;
};
