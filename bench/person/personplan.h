#pragma once

#include <QRect>
#include <QString>

#include <vector>

// What a person does in one action of a scenario, planned before it starts: each input and when it
// goes, from the action's start. A plan reads no clock and touches no widget, so that what a
// scenario sends can be checked on its own.

struct PlannedInput
{
    enum class Kind { Key, Character, Click, Press, Release, Move };

    Kind kind = Kind::Key;
    quint32 keysym = 0; // Key
    unsigned modifiers = 0; // Key: PersonDriver's modifiers
    char character = 0; // Character
    int button = 0; // Click, Press, Release
    int x = 0; // Move, in the window's coordinates
    int y = 0;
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

    int measuredInputs() const;
};

// X keysyms of the keys a scenario presses.
namespace Keysym {
inline constexpr quint32 Home = 0xff50;
inline constexpr quint32 Down = 0xff54;
inline constexpr quint32 PageDown = 0xff56;
inline constexpr quint32 End = 0xff57;
} // namespace Keysym

// text's characters typed one a key, at perSecond keys a second.
PersonPlan typingPlan(const QString &action, const QString &text, double perSecond);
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
