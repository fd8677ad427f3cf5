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
};

// The probe's side of the commands, apart from its loop:
//   paints     the ends of its paints since the last "paints", ms on the monotonic clock:
//              {"paints":[...]}
//   text       {"text":"..."}
//   caret N    {"placed":true|false}
//   top        {"top":true}
//   groove     {"groove":[x,y,w,h]}, or [] without a scroll bar
//   ends       {"shows_end":true|false}
//   end        the probe ends, as at the end of its input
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

    PersonWidget &m_widget;
    std::vector<double> m_paints;
};

// The position, in UTF-16 units, of the character at characters in a UTF-8 text, for a widget
// whose positions count UTF-16 units as Qt's and a page's do; past the end, the end.
int utf16Position(const std::string &utf8, int characters);

// Now on the monotonic clock, in ms: the benchmark's and its driver's clock, the same in every
// process of the machine.
double personClockMs();

// The probe's loop once its view is ready: pumps the toolkit, reads the commands that came on
// input without waiting for them, and answers each on out, until "end" or the end of the input.
// Returns the process's exit status: 1 after an unknown command.
int servePerson(PersonWidget &widget, int input, std::FILE *out);
