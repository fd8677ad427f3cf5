#pragma once

#include <memory>
#include <string>

class wxEventLoopBase;

// wxWidgets started in this process without an application class of the probe's own, on GTK 3's
// X11 backend. What wxWidgets would say in English, on stderr or in a dialog that waits for a
// click, fails the probe with a French line instead: its errors, its failed assertions, its fatal
// errors. One session a process, which it ends.
class WxSession
{
public:
    // Null with a French line in error when wxWidgets cannot start, most often for want of a
    // display.
    static std::unique_ptr<WxSession> start(std::string *error);
    ~WxSession();

    WxSession(const WxSession &) = delete;
    WxSession &operator=(const WxSession &) = delete;

    // Throws ProbeError with the first error or failed assertion wxWidgets reported since the
    // last call, if any.
    static void throwIfFailed();

private:
    WxSession();

    // Active, though never run: parts of wxWidgets handle their events only with a loop active.
    std::unique_ptr<wxEventLoopBase> m_loop;
};
