#pragma once

// Cursor values of the screen.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

// The screen cursor over all the application's windows; a change shows at once.
class TScreen
{
public:
    TScreen() = default;
    TScreen(const TScreen &) = delete;
    TScreen &operator=(const TScreen &) = delete;

    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);

private:
    TCursor m_cursor = crDefault;
};

// The process's one screen.
TScreen &Screen();
