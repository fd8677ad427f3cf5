#pragma once

#include "keyboardmap.h"
#include "xcbclipboard.h"
#include "persondriver.h"
#include "servertime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <xcb/xcb.h>

// The driver over one xcb connection whose XTEST, XFIXES and DAMAGE open() has checked. Each input
// is preceded, in the same flush, by a change of a property of a window of the driver's own: the
// server handles a client's requests in order, so the time its PropertyNotify carries is the
// server's time as it took the input.
class XcbPersonDriver final : public PersonDriver
{
public:
    // Takes the connection over; damageEvent is the DamageNotify's event code on it.
    XcbPersonDriver(xcb_connection_t *connection, int screen, std::uint8_t damageEvent);
    ~XcbPersonDriver() override;

    // Makes the stamps' window and reads the keyboard; false, and a French line, where the server
    // refused.
    bool start(std::string *error);

    void focus(std::uint32_t window) override;
    void watch(std::uint32_t window) override;
    void unwatch() override;

    Stamp key(std::uint32_t keysym, unsigned modifiers) override;
    Stamp character(char c) override;
    bool prepareKey(std::uint32_t keysym) override;
    Stamp click(int button) override;
    Stamp press(int button) override;
    Stamp release(int button) override;
    Stamp move(std::uint32_t window, int x, int y) override;
    Stamp resize(std::uint32_t window, int width, int height) override;

    bool offerClipboard(const std::string &utf8) override;
    void watchNewWindows() override;

    void takeChanges(double waitMs, std::vector<Stamp> *changes) override;
    double serverNowMs() override;
    bool isAlive(std::uint32_t window) override;

private:
    // Sends requests after a change of the stamps' property, and returns once the server told
    // its time of them, or after a second without an answer (its time then -1).
    Stamp stamped(const std::function<void()> &requests);
    void fake(std::uint8_t type, std::uint8_t detail, int rootX = 0, int rootY = 0);
    Stamp button(int button, bool pressed, bool released);
    KeyboardMap::Key keyFor(std::uint32_t keysym);
    bool remap(std::uint32_t keysym);
    void sync();

    // Reads every event that comes until done() holds or waitMs has passed.
    void readEvents(double waitMs, const std::function<bool()> &done);
    void handle(const xcb_generic_event_t *event, double clientMs);

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_NONE;
    std::uint8_t m_damageEvent;
    xcb_window_t m_stampWindow = XCB_NONE;
    xcb_atom_t m_stampAtom = XCB_NONE;
    std::uint64_t m_stampsSent = 0;
    std::uint64_t m_stampsSeen = 0;
    double m_lastStampServerMs = -1;
    ServerTime m_serverTime;

    KeyboardMap m_keyboard;
    bool m_keyboardStale = false;
    std::uint64_t m_keyboardChanges = 0;
    std::uint8_t m_shiftKeycode = 0;
    std::uint8_t m_controlKeycode = 0;

    std::unique_ptr<XcbClipboard> m_clipboard;
    bool m_watchingNewWindows = false;

    std::set<std::uint32_t> m_damages;
    std::vector<Stamp> m_changes;
    double m_lastChangeServerMs = -1;
    bool m_subtractPending = false;
};
