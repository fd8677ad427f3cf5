#pragma once

// Shows the hourglass when the screen does not show it, the default cursor when it does. It
// remembers nothing: it only looks at the current cursor.
void ToggleHourglass();

// Toggles the hourglass for one scope: on entry, and again on every way out of it.
class HourglassScope
{
public:
    HourglassScope() { ToggleHourglass(); }
    ~HourglassScope() { ToggleHourglass(); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;
};
