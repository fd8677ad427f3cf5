#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A person at the X server: keys, the wheel, the pointer and a window's size go through the XTEST
// extension (the path a keyboard and a mouse take, the same for every toolkit), and the screen's
// answer comes back from the DAMAGE extension, each change of a watched window's pixels with the
// X server's own time. One connection of its own, used from one thread; no toolkit, so that the
// benchmark drives its own widgets and a probe's window alike.
class PersonDriver
{
public:
    // When an input went, or a window's pixels changed: on the monotonic clock every figure is
    // read on (Instant's, comparable across processes), and on the X server's own (milliseconds
    // since it started; -1 where it could not be told).
    struct Stamp
    {
        double clientMs = 0;
        double serverMs = -1;
    };

    enum Modifier : unsigned { NoModifier = 0, Shift = 1, Control = 2 };

    // Connects to the server DISPLAY names; null, and a French line in error, where it cannot or
    // where the server lacks XTEST or DAMAGE.
    static std::unique_ptr<PersonDriver> open(std::string *error);
    virtual ~PersonDriver() = default;

    // Gives the window the keyboard focus and raises it, as a window manager does on a click; the
    // window must be mapped.
    virtual void focus(std::uint32_t window) = 0;
    // Watches the window's pixels and its children's from now on: each change reported once, the
    // next change reported once the last was taken. A drawing several watched windows show (a
    // child's, which its parent's pixels hold too) is one change. Adds to the windows watched;
    // those a window gets later are not.
    virtual void watch(std::uint32_t window) = 0;
    virtual void unwatch() = 0;

    // A key pressed and released, with its modifiers held; a keysym the keyboard lacks is mapped
    // to a spare key first. Each returns once the server has taken the request (a tenth of a
    // millisecond on a local server), stamped as it left; one that could not be sent (no key
    // left to map, a window gone) has both times -1.
    // A toolkit reads the keyboard's map again when it changes, on the key that follows: the first
    // key after a mapping is not one to measure, so map the keysyms a run types before it starts.
    virtual Stamp key(std::uint32_t keysym, unsigned modifiers = NoModifier) = 0;
    // Maps keysym to a spare key now where the keyboard lacks it, and leaves the toolkits time to
    // read the new map; false where no key types it and none is left to map.
    virtual bool prepareKey(std::uint32_t keysym) = 0;
    // Types text's characters (printable ASCII and LF as Return), one key each.
    virtual Stamp character(char c) = 0;
    // A button pressed and released where the pointer is: 4 and 5 are the wheel's notches.
    virtual Stamp click(int button) = 0;
    virtual Stamp press(int button) = 0;
    virtual Stamp release(int button) = 0;
    // The pointer moved to x, y of the window.
    virtual Stamp move(std::uint32_t window, int x, int y) = 0;
    // The window given a new size, as a window manager does.
    virtual Stamp resize(std::uint32_t window, int width, int height) = 0;

    // Owns the CLIPBOARD selection, holding utf8, as the application a person copied from: the
    // requests of a paste are answered while the driver reads its events (takeChanges and every
    // input), in INCR pieces where the text is larger than a request. False where the server
    // gave the selection to another.
    virtual bool offerClipboard(const std::string &utf8) = 0;

    // From now on, and until unwatch(), each top-level window mapped (a child of the root, as a
    // fresh process's window is without a window manager) is watched as watch() does, as soon as
    // the driver reads its MapNotify: a process started is measured to its first drawing.
    virtual void watchNewWindows() = 0;

    // The watched windows' changes received within waitMs (0: those already there), appended to
    // changes in the order they came.
    virtual void takeChanges(double waitMs, std::vector<Stamp> *changes) = 0;
    // The server's clock now, by a round trip.
    virtual double serverNowMs() = 0;
    // Whether a window's pixels may still change: false once the window is gone.
    virtual bool isAlive(std::uint32_t window) = 0;

protected:
    PersonDriver() = default;
};
