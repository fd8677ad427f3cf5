#include "xcbpersondriver.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include <poll.h>

#include <xcb/damage.h>
#include <xcb/xtest.h>

namespace {

// The clock Instant reads, in ms, so that a stamp compares with any figure of any process.
double monotonicMs()
{
    return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

constexpr std::uint32_t shiftKeysym = 0xffe1; // Shift_L
constexpr std::uint32_t controlKeysym = 0xffe3; // Control_L
constexpr std::uint32_t returnKeysym = 0xff0d;
// How long the server may take to answer a request it handles at once: a server that takes longer
// is stuck, and an input's time is then told as unknown rather than waited for.
constexpr double answerMs = 1000;
// How long toolkits are left to read a keyboard's new map before a key of it is typed.
constexpr double remapSettleMs = 100;

} // namespace

XcbPersonDriver::XcbPersonDriver(xcb_connection_t *connection, int screen, std::uint8_t damageEvent)
    : m_connection(connection), m_damageEvent(damageEvent)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screen && screens.rem; ++index)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
}

XcbPersonDriver::~XcbPersonDriver()
{
    unwatch();
    if (m_stampWindow != XCB_NONE)
        xcb_destroy_window(m_connection, m_stampWindow);
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

bool XcbPersonDriver::start(std::string *error)
{
    // Unmapped and input-only: it draws nothing and takes no input, so no toolkit ever sees it.
    m_stampWindow = xcb_generate_id(m_connection);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_stampWindow, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    const char name[] = "_LENTEUR_PERSON_TIME";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (atom) {
        m_stampAtom = atom->atom;
        std::free(atom);
    }
    if (!atom || !m_keyboard.load(m_connection)) {
        if (error)
            *error = "écran X : le serveur refuse la fenêtre ou le clavier du pilote";
        return false;
    }
    m_clipboard = std::make_unique<XcbClipboard>(m_connection, m_stampWindow);
    m_shiftKeycode = m_keyboard.find(shiftKeysym).keycode;
    m_controlKeycode = m_keyboard.find(controlKeysym).keycode;
    // The first time read sets where the server's clock is, before any event can tell another.
    serverNowMs();
    return true;
}

void XcbPersonDriver::focus(std::uint32_t window)
{
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // So that the next key goes to the window focused.
    sync();
}

// The window's own damage: on a server that composites nothing, as Xvfb, it holds what is drawn
// in every window below it too (Tk's, a scroll bar's), so that each drawing is told once. A damage
// on each child as well would tell a child's drawing twice, the second time as a frame of its own.
void XcbPersonDriver::watch(std::uint32_t window)
{
    const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    m_damages.insert(damage);
    // So that a change right after this call is seen.
    sync();
}

// A round trip: the server has handled every request sent before it.
void XcbPersonDriver::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XcbPersonDriver::watchNewWindows()
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_watchingNewWindows = true;
    sync();
}

void XcbPersonDriver::unwatch()
{
    if (std::exchange(m_watchingNewWindows, false)) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &none);
    }
    // A damage whose window is gone went with it: its destruction then fails, unheard.
    for (const std::uint32_t damage : m_damages)
        xcb_damage_destroy(m_connection, damage);
    m_damages.clear();
    xcb_flush(m_connection);
}

PersonDriver::Stamp XcbPersonDriver::key(std::uint32_t keysym, unsigned modifiers)
{
    const KeyboardMap::Key key = keyFor(keysym);
    if (!key.keycode)
        return {-1, -1};
    if (key.shifted)
        modifiers |= Shift;
    std::vector<std::uint8_t> held;
    if ((modifiers & Shift) && m_shiftKeycode)
        held.push_back(m_shiftKeycode);
    if ((modifiers & Control) && m_controlKeycode)
        held.push_back(m_controlKeycode);
    return stamped([&] {
        for (const std::uint8_t modifier : held)
            fake(XCB_KEY_PRESS, modifier);
        fake(XCB_KEY_PRESS, key.keycode);
        fake(XCB_KEY_RELEASE, key.keycode);
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
            fake(XCB_KEY_RELEASE, *modifier);
    });
}

PersonDriver::Stamp XcbPersonDriver::character(char c)
{
    if (c == '\n')
        return key(returnKeysym, NoModifier);
    // Latin-1's keysyms are its codes: printable ASCII's too.
    if (c >= 0x20 && c <= 0x7e)
        return key(std::uint32_t(c), NoModifier);
    return {-1, -1};
}

bool XcbPersonDriver::prepareKey(std::uint32_t keysym)
{
    return keyFor(keysym).keycode != 0;
}

KeyboardMap::Key XcbPersonDriver::keyFor(std::uint32_t keysym)
{
    if (m_keyboardStale && m_keyboard.load(m_connection))
        m_keyboardStale = false;
    KeyboardMap::Key key = m_keyboard.find(keysym);
    if (!key.keycode && remap(keysym))
        key = m_keyboard.find(keysym);
    return key;
}

// Gives a key that types nothing the keysym on both its levels, so that Shift changes nothing,
// and waits for the server to tell every client the map changed, then for them to read it.
bool XcbPersonDriver::remap(std::uint32_t keysym)
{
    const std::uint8_t spare = m_keyboard.spareKeycode();
    const int perKeycode = m_keyboard.keysymsPerKeycode();
    if (!spare || perKeycode < 1)
        return false;
    std::vector<std::uint32_t> keysyms(std::size_t(perKeycode), XCB_NO_SYMBOL);
    keysyms[0] = keysym;
    if (perKeycode > 1)
        keysyms[1] = keysym;
    const std::uint64_t changesBefore = m_keyboardChanges;
    xcb_change_keyboard_mapping(m_connection, 1, spare, std::uint8_t(perKeycode), keysyms.data());
    xcb_flush(m_connection);
    readEvents(answerMs, [&] { return m_keyboardChanges != changesBefore; });
    readEvents(remapSettleMs, [] { return false; });
    m_keyboardStale = !m_keyboard.load(m_connection);
    return !m_keyboardStale;
}

PersonDriver::Stamp XcbPersonDriver::click(int button)
{
    return this->button(button, true, true);
}

PersonDriver::Stamp XcbPersonDriver::press(int button)
{
    return this->button(button, true, false);
}

PersonDriver::Stamp XcbPersonDriver::release(int button)
{
    return this->button(button, false, true);
}

PersonDriver::Stamp XcbPersonDriver::button(int button, bool pressed, bool released)
{
    return stamped([&] {
        if (pressed)
            fake(XCB_BUTTON_PRESS, std::uint8_t(button));
        if (released)
            fake(XCB_BUTTON_RELEASE, std::uint8_t(button));
    });
}

PersonDriver::Stamp XcbPersonDriver::move(std::uint32_t window, int x, int y)
{
    // Read before the stamp: the round trip is the driver's, not the person's.
    xcb_translate_coordinates_reply_t *onRoot = xcb_translate_coordinates_reply(
            m_connection,
            xcb_translate_coordinates(m_connection, window, m_root, std::int16_t(x),
                                      std::int16_t(y)),
            nullptr);
    if (!onRoot)
        return {-1, -1};
    const int rootX = onRoot->dst_x;
    const int rootY = onRoot->dst_y;
    std::free(onRoot);
    return stamped([&] { fake(XCB_MOTION_NOTIFY, 0, rootX, rootY); });
}

PersonDriver::Stamp XcbPersonDriver::resize(std::uint32_t window, int width, int height)
{
    const std::uint32_t size[] = {std::uint32_t(width), std::uint32_t(height)};
    return stamped([&] {
        xcb_configure_window(m_connection, window,
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    });
}

void XcbPersonDriver::fake(std::uint8_t type, std::uint8_t detail, int rootX, int rootY)
{
    // A motion's detail 0 places the pointer where told on the root, not by that much.
    const xcb_window_t root = type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE;
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, root, std::int16_t(rootX),
                        std::int16_t(rootY), XCB_NONE);
}

PersonDriver::Stamp XcbPersonDriver::stamped(const std::function<void()> &requests)
{
    const std::uint32_t sequence = std::uint32_t(++m_stampsSent);
    m_lastChangeServerMs = -1;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_stampWindow, m_stampAtom,
                        XCB_ATOM_INTEGER, 32, 1, &sequence);
    requests();
    Stamp stamp;
    stamp.clientMs = monotonicMs();
    xcb_flush(m_connection);
    const std::uint64_t awaited = m_stampsSent;
    readEvents(answerMs, [&] { return m_stampsSeen >= awaited; });
    stamp.serverMs = m_stampsSeen >= awaited ? m_lastStampServerMs : -1;
    return stamp;
}

double XcbPersonDriver::serverNowMs()
{
    return stamped([] {}).serverMs;
}

bool XcbPersonDriver::offerClipboard(const std::string &utf8)
{
    return m_clipboard->offer(utf8);
}

void XcbPersonDriver::takeChanges(double waitMs, std::vector<Stamp> *changes)
{
    readEvents(waitMs, [] { return false; });
    changes->insert(changes->end(), m_changes.begin(), m_changes.end());
    m_changes.clear();
}

bool XcbPersonDriver::isAlive(std::uint32_t window)
{
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    std::free(attributes);
    return attributes != nullptr;
}

void XcbPersonDriver::readEvents(double waitMs, const std::function<bool()> &done)
{
    const double deadline = monotonicMs() + waitMs;
    while (!xcb_connection_has_error(m_connection)) {
        // Those xcb read while it waited for a reply are queued already, the socket silent.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handle(event, monotonicMs());
            std::free(event);
        }
        if (m_subtractPending) {
            xcb_flush(m_connection);
            m_subtractPending = false;
        }
        const double left = deadline - monotonicMs();
        if (done() || left <= 0)
            return;
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Rounded up, so that the deadline is never missed by a partial millisecond.
        poll(&socket, 1, int(left) + 1);
    }
}

void XcbPersonDriver::handle(const xcb_generic_event_t *event, double clientMs)
{
    const std::uint8_t type = event->response_type & 0x7f;
    if (m_clipboard && m_clipboard->handle(event))
        return;
    if (type == m_damageEvent) {
        const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
        // One from a damage unwatched since it was sent is of no window watched now.
        if (!m_damages.count(notify->damage))
            return;
        // The damage emptied, so that the window's next change is told again.
        xcb_damage_subtract(m_connection, notify->damage, XCB_NONE, XCB_NONE);
        m_subtractPending = true;
        // Notifies in one millisecond with no input between are one change: a frame drawn in
        // pieces (the rest drawn after the damage was emptied, or in another window watched
        // beside it) would else count more than once, and an interval of nothing be taken for a
        // frame's. An input since then starts a change of its own, whatever the millisecond.
        const double serverMs = m_serverTime.unwrap(notify->timestamp);
        if (serverMs == m_lastChangeServerMs)
            return;
        m_lastChangeServerMs = serverMs;
        m_changes.push_back({clientMs, serverMs});
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_stampWindow || notify->atom != m_stampAtom)
            return;
        ++m_stampsSeen;
        m_lastStampServerMs = m_serverTime.unwrap(notify->time);
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        // The driver's own windows are never mapped; a window is told once, by its parent's.
        if (m_watchingNewWindows && notify->event == m_root)
            watch(notify->window);
    } else if (type == XCB_MAPPING_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (notify->request == XCB_MAPPING_KEYBOARD) {
            m_keyboardStale = true;
            ++m_keyboardChanges;
        }
    }
    // Errors are those of requests whose answer nothing waits for: a damage destroyed with its
    // window, a window gone before its size was set. The input simply had no effect.
}
