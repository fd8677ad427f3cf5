#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// What a person does, played on a probe's widget: the benchmark types into the probe's window and
// scrolls it through the X server, reads the screen's answers off the X server, and asks the
// probe, one command a line on its stdin, what only the probe knows: the ends of its paints, its
// text, and the view placed for the next action. Every answer is one JSON line on stdout.

// The groove of a vertical scroll bar, in the top-level window's coordinates.
struct PersonGroove
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The modes of a widget's own find, as its application's find bar offers them.
enum class PersonFindMode {
    Literal, // the text as written, case counting
    CaseInsensitive, // the text as written, case not counting
    RegularExpression, // the pattern as the widget's own regular expressions read it
};

// A key chord of the widget's own bindings, as an X keysym and its modifiers; keysym 0 where the
// toolkit binds nothing to it.
struct PersonChord
{
    unsigned long keysym = 0;
    bool control = false;
    bool shift = false;
};
// The keysyms of the chords the toolkits bind, from X11/keysymdef.h, which the core does not
// include.
namespace PersonKeysym {
inline constexpr unsigned long A = 0x61;
inline constexpr unsigned long V = 0x76;
inline constexpr unsigned long Z = 0x7a;
inline constexpr unsigned long Slash = 0x2f;
} // namespace PersonKeysym
inline constexpr PersonChord controlChord(unsigned long keysym) { return {keysym, true, false}; }

// A probe's widget as a person meets it, in its window on the X server, driven from the probe's
// one thread: every call runs in the toolkit's loop, between two pumps.
class PersonWidget
{
public:
    virtual ~PersonWidget() = default;

    // The top-level window the input goes to, whose changes on the server are the view's answer.
    virtual unsigned long xWindow() const = 0;
    // False where the toolkit has no hook at the end of its paint: the benchmark then has only
    // the screen's answers.
    virtual bool tellsPaints() const { return true; }
    // A caret that blinks changes the screen with nothing sent, and hides the view's answers.
    virtual void stopCaretBlink() = 0;
    virtual void focusView() = 0;
    // Called at the end of each paint of the view, in the toolkit's loop.
    virtual void setPaintEnded(std::function<void()> ended) = 0;
    // Runs the toolkit's loop for at most ms, and returns sooner once it has handled what came,
    // an X event above all.
    virtual void pump(double ms) = 0;

    // Its whole text, UTF-8, LF between lines.
    virtual std::string text() = 0;
    // The caret before the character at position, counted in characters, scrolled into view;
    // false where the widget has no caret to place.
    virtual bool placeCaret(int position) = 0;
    // Its first line at the top, the caret before it.
    virtual void scrollToTop() = 0;
    // Empty where the view shows no scroll bar.
    virtual PersonGroove scrollBarGroove() = 0;
    // Whether its last line shows.
    virtual bool showsEnd() = 0;

    // What an application calls besides the input: each says why the widget cannot (empty where
    // it can), in French, and the server refuses a call the widget cannot make. By default the
    // probe calls none.
    //
    // The widget's own find, in each mode it offers. findNext selects the first match at or
    // after the caret and scrolls it into view: whether there was one. findAll finds every
    // match, highlighted where the widget can show them all: how many.
    virtual std::string findMissing(PersonFindMode mode) const;
    virtual bool findNext(const std::string &pattern, PersonFindMode mode);
    virtual int findAll(const std::string &pattern, PersonFindMode mode);
    virtual bool highlightsMatches() const { return false; }
    // The view's font size in pixels, the family kept; the text laid out again.
    virtual std::string fontMissing() const;
    virtual int fontPixels() const { return 0; }
    virtual void setFontPixels(int) { }
    // Lines wrapped at the view's width, or not.
    virtual std::string wrapMissing() const;
    virtual void setWrapping(bool) { }
    // Lays the whole text out, returning once the widget has measured every line: the end of a
    // change's layout. By default a widget lays out as it paints, and this returns at once.
    virtual void finishLayout() { }
    // The chords of the toolkit's own bindings a person edits with: by default those most
    // toolkits bind, Ctrl+A, Ctrl+V and Ctrl+Z; a widget that binds none to one says so (0).
    virtual PersonChord selectAllChord() const { return controlChord(PersonKeysym::A); }
    virtual PersonChord pasteChord() const { return controlChord(PersonKeysym::V); }
    virtual PersonChord undoChord() const { return controlChord(PersonKeysym::Z); }
};

// The probe's side of the commands, apart from its loop:
//   paints     the ends of its paints since the last "paints", ms on the monotonic clock:
//              {"paints":[...]}
//   text       {"text":"..."}
//   caret N    {"placed":true|false}
//   top        {"top":true}
//   groove     {"groove":[x,y,w,h]}, or [] without a scroll bar
//   ends       {"shows_end":true|false}
//   ways       what it offers beyond the input, each an empty string where it does and why not
//              where not, and its chords as [keysym, control, shift] ([0,false,false]: none):
//              {"find_literal":"","find_case":"","find_regex":"...","highlights":true,
//               "font":"","wrap":"","select_all":[97,true,false],"paste":[...],"undo":[...]}
//   next MODE PATTERN   the widget's find next, MODE literal, case or regex, PATTERN the rest of
//              the line: {"found":true|false,"at":MS,"ms":MS}
//   all MODE PATTERN    its find of every match: {"matches":N,"at":MS,"ms":MS}
//   font       {"pixels":N}
//   font N     the font set to N pixels: {"pixels":N,"at":MS,"ms":MS}
//   wrap on|off  {"wrap":true|false,"at":MS,"ms":MS}
//   layout     the whole text laid out: {"at":MS,"ms":MS}
//   end        the probe ends, as at the end of its input
// A call the widget runs is stamped in the probe, on the benchmark's clock: "at" just before it,
// "ms" its own time, so that no trip between the processes counts in what is measured.
class PersonServer
{
public:
    explicit PersonServer(PersonWidget &widget);
    PersonServer(const PersonServer &) = delete;
    PersonServer &operator=(const PersonServer &) = delete;

    // The line the probe writes once its view is ready to be acted on.
    std::string readyLine() const;

    struct Answer
    {
        std::string line; // a JSON object, without its break; empty after "end"
        bool ends = false; // the probe stops after it; with an error line, in error
    };
    Answer answer(const std::string &command);

private:
    std::string paintsLine();
    std::string waysLine() const;
    Answer find(const std::string &command, bool all);
    Answer font(const std::string &command);
    Answer wrap(const std::string &command);

    PersonWidget &m_widget;
    std::vector<double> m_paints;
};

// The position, in UTF-16 units, of the character at characters in a UTF-8 text, for a widget
// whose positions count UTF-16 units as Qt's and a page's do; past the end, the end.
int utf16Position(const std::string &utf8, int characters);

// Now on the monotonic clock, in ms: the benchmark's and its driver's clock, the same in every
// process of the machine (CLOCK_MONOTONIC, which libstdc++'s steady_clock reads on Linux).
double personClockMs();

// The line a probe started with --person writes just before its widget's load sets the text and
// shows it, before its ready line: {"loading":MS,"still_ms":MS}, for a fresh process's start to
// be timed from, with how long it waited before, its window open, which the timing leaves out.
std::string loadingLine(double atMs, double stillMs);

// The probe's loop once its view is ready: pumps the toolkit, reads the commands that came on
// input without waiting for them, and answers each on out, until "end" or the end of the input.
// Returns the process's exit status: 1 after an unknown command.
int servePerson(PersonWidget &widget, int input, std::FILE *out);
