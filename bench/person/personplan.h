#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

// What a person does in one action of a scenario, planned before it starts: each input and when it
// goes, from the action's start. A plan reads no clock and touches no widget, so that what a
// scenario sends can be checked on its own.

struct PlannedInput
{
    // A Call is a function of the plan's own, run on the target's thread (its GUI thread) as an
    // application calls its widget from its own code: stamped there, just before it runs.
    enum class Kind { Key, Character, Click, Press, Release, Move, Resize, Call };

    Kind kind = Kind::Key;
    quint32 keysym = 0; // Key
    unsigned modifiers = 0; // Key: PersonDriver's modifiers
    char character = 0; // Character
    int button = 0; // Click, Press, Release
    int x = 0; // Move, in the window's coordinates; Resize: the window's new width
    int y = 0; // Move; Resize: its new height
    int call = -1; // Call: its index in the plan's calls
    double atMs = 0;
    // Whether its answer is one of the action's latencies: the pointer brought over the view or a
    // button pressed to start a drag prepares what is measured, and is not.
    bool measured = true;
};

struct PersonPlan
{
    QString action; // its key in the reports
    std::vector<PlannedInput> inputs;
    double intervalMs = 0; // between two measured inputs, said beside the figures
    // Stops sending once the view shows the text's end, as a person stops once there.
    bool untilEnd = false;
    // Each input goes once the screen has answered the one before (or its wait has run out),
    // whatever its time: as fast as the widget answers. An unmeasured input's answer is waited
    // for too, so that it is never taken for the next one's.
    bool paced = false;
    std::vector<std::function<void()>> calls;
    // Where set, called on the target's thread once each measured input is answered (paced), to
    // lay the whole text out: the end of that call is the input's laid-out time.
    std::function<void()> finishLayout;

    // Appends a call at atMs, measured or not.
    void addCall(std::function<void()> call, double atMs, bool measured = true);

    int measuredInputs() const;
};

// X keysyms of the keys a scenario presses.
namespace Keysym {
inline constexpr quint32 Home = 0xff50;
inline constexpr quint32 Down = 0xff54;
inline constexpr quint32 PageDown = 0xff56;
inline constexpr quint32 End = 0xff57;
} // namespace Keysym

namespace Keysym {
inline constexpr quint32 Delete = 0xffff;
} // namespace Keysym

// text's characters typed one a key, at perSecond keys a second; with a burst of more than one,
// that many keys back to back, each burst as many keys' time after the last: the same mean rate.
// Each key is measured from its own sending, as the ledger measures every input.
PersonPlan typingPlan(const QString &action, const QString &text, double perSecond,
                      int burst = 1);
// The characters typed at a place: count of them, the words of a sentence cycled, as printable
// ASCII every keyboard has.
QString typedText(int count);
// One key, count times at perSecond.
PersonPlan keyPlan(const QString &action, quint32 keysym, unsigned modifiers, int count,
                   double perSecond, bool untilEnd);
// The pointer brought to the view's centre, then count notches of the wheel down at perSecond.
PersonPlan wheelPlan(const QRect &view, int count, double perSecond);
// The scroll bar's thumb taken at the groove's top and dragged to its bottom in steps moves at
// perSecond, then let go; the moves are measured.
PersonPlan dragPlan(const QRect &groove, int steps, double perSecond);

// Calls, one a measured input, each perSecond apart.
PersonPlan callPlan(const QString &action, std::vector<std::function<void()>> calls,
                    double perSecond);
// The window's width from width down to half of it in steps steps, then back up to width: the
// widths of each resize, in order.
std::vector<int> resizeWidths(int width, int steps);
// count places to type a character at in text, seeded so that every run edits the same places:
// a line drawn at random, then a column within its first columns, as a person edits what the view
// shows, not the far end of a line thousands of characters long. Each place counts the
// characters typed at the places before it.
std::vector<int> editPlaces(const QString &text, int count, quint32 seed, int columns);
// A word the text holds many times, for a find: of those of at least minimum letters, all ASCII,
// the one held most often (the first to reach that count), with how many times; empty where none
// is. The finds fold the case of other letters each their own way, some not at all
// (QScintilla's "FENÊTRE" finds no "fenêtre"): a word of ASCII letters asks them all the same.
QString frequentWord(const QString &text, int minimum, int *count);
