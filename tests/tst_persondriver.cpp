/*
 * Tests a driver that acts on X windows as a person would, by sending it keys, clicks and resizes
 * and checking both what a small client received and which changes on screen the driver reported.
 * The client and the driver live in this one process but reach the server separately, and one pair
 * of them, made in initTestCase(), serves the whole run. An input test drains pending changes,
 * sends one input, collects the changes that follow, then compares them with the stamp of the
 * input and the client's record of events. Other tests cover the unwrapping of the server's 32-bit
 * clock, the errors of a failed open and, on request, the latency.
 */
#include "persondriver.h"
#include "servertime.h"

#include <QTest>

#include <poll.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Typed as the state column is: a test row's values must have exactly the type of their column.
constexpr std::uint16_t shiftMask = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t controlMask = XCB_MOD_MASK_CONTROL;

// The plainest client a person's input can reach: a window with a child, drawn by a thread of its
// own on a connection of its own, a rectangle in the window on each key that is not a modifier,
// one in the child on each button. It draws nothing else, so that every change the driver sees
// is the answer to an input.
class DrawingClient
{
public:
    // A key press as the event carried it. The state holds the modifiers down just before the
    // press, so it tells Shift+a from a.
    struct Key
    {
        std::uint8_t keycode;
        std::uint16_t state;
    };

    // Returns once the server has exposed both windows, so a test can send input straight away.
    DrawingClient();
    ~DrawingClient();

    xcb_window_t window() const { return m_window; }
    xcb_window_t child() const { return m_child; }
    // In the window's coordinates, public so that a test can aim the pointer at the child.
    static constexpr int childX = 100;
    static constexpr int childY = 30;

    // The record grows over the client's life and is not cleared between tests, so a test compares
    // sizes or looks at the last entry.
    std::vector<Key> keys() const;
    std::vector<int> buttons() const;
    // The keysym the key typed, read from the keyboard's map as it is now.
    std::uint32_t keysymOf(Key key) const;
    bool keyboardHas(std::uint32_t keysym) const;
    QSize size() const;
    xcb_window_t createWindow() const;
    void destroyWindow(xcb_window_t window) const;

private:
    void run();
    void draw(xcb_window_t window);
    std::vector<std::uint32_t> keyboard(int *perKeycode) const;

    // Shared by the client's thread, which takes the events, and the test's thread, which asks for
    // replies; xcb allows both at once.
    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_window_t m_child = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    // Filled before the thread starts and only read after, so it needs no lock.
    std::set<std::uint8_t> m_modifierKeycodes;
    // Guards m_keys and m_buttons, which the client's thread appends to while the test copies
    // them.
    mutable std::mutex m_mutex;
    std::vector<Key> m_keys;
    std::vector<int> m_buttons;
    // Touched by the client's thread alone, in draw().
    int m_drawn = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

DrawingClient::DrawingClient() : m_connection(xcb_connect(nullptr, nullptr))
{
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // The values follow the order of their mask bits, lowest first: the background pixel, then the
    // event mask. The window selects key presses and the child button presses, so each kind of
    // input has its own place to be drawn.
    const std::uint32_t background[]
            = {m_screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS};
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, 200, 100,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, background);
    const std::uint32_t childMask[]
            = {m_screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS};
    m_child = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_child, m_window, childX, childY, 60, 40,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, childMask);
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_FOREGROUND, &m_screen->black_pixel);
    // The child is mapped first, so that both become visible when the window itself is mapped.
    xcb_map_window(m_connection, m_child);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
    // Both shown before any input: their first exposures are not answers.
    std::set<xcb_window_t> exposed;
    // A set, because one window may be exposed several times: two exposures of the same window
    // must not end the wait. A broken connection gives a null event and ends it too.
    while (exposed.size() < 2) {
        xcb_generic_event_t *event = xcb_wait_for_event(m_connection);
        if (!event)
            break;
        // The top bit only marks an event sent by another client; the rest is its type.
        if ((event->response_type & 0x7f) == XCB_EXPOSE)
            exposed.insert(reinterpret_cast<xcb_expose_event_t *>(event)->window);
        std::free(event);
    }
    // Shift and its like are pressed as keys of their own. Knowing their keycodes lets run() leave
    // them out, so that a capital counts as one key and one drawing.
    xcb_get_modifier_mapping_reply_t *modifiers = xcb_get_modifier_mapping_reply(
            m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (modifiers) {
        const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(modifiers);
        const int count = xcb_get_modifier_mapping_keycodes_length(modifiers);
        m_modifierKeycodes.insert(keycodes, keycodes + count);
        std::free(modifiers);
    }
    // Started last: from here the thread takes the events, and the exposure loop above would have
    // competed with it for them.
    m_thread = std::thread([this] { run(); });
}

DrawingClient::~DrawingClient()
{
    // The thread uses the connection until it is joined, so the order is stop, join, disconnect.
    m_stop = true;
    m_thread.join();
    xcb_disconnect(m_connection);
}

void DrawingClient::run()
{
    // Takes the queued events first and sleeps only when there are none.
    while (!m_stop) {
        xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
        if (!event) {
            pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            // The 20 ms limit lets the loop notice m_stop without an event. It also covers an
            // event that the other thread read off the socket while waiting for a reply: it is
            // then in xcb's queue and the socket shows nothing.
            poll(&socket, 1, 20);
            continue;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            if (!m_modifierKeycodes.count(press->detail)) {
                {
                    // Recorded before it is drawn, so that whoever sees the drawing finds the key
                    // in the list. The lock is released before the drawing, which needs none of
                    // the guarded data.
                    std::lock_guard lock(m_mutex);
                    m_keys.push_back({press->detail, press->state});
                }
                draw(m_window);
            }
        } else if (type == XCB_BUTTON_PRESS) {
            const auto *press = reinterpret_cast<xcb_button_press_event_t *>(event);
            {
                std::lock_guard lock(m_mutex);
                m_buttons.push_back(press->detail);
            }
            draw(m_child);
        }
        std::free(event);
    }
}

void DrawingClient::draw(xcb_window_t window)
{
    // Moves one pixel right at each drawing and starts again after twenty: x is 2, 3, up to 21,
    // then 2.
    const xcb_rectangle_t rectangle{std::int16_t(2 + m_drawn++ % 20), 2, 8, 8};
    xcb_poly_fill_rectangle(m_connection, window, m_gc, 1, &rectangle);
    // Without the flush the request could stay in xcb's buffer, and the answer would be late or
    // not come.
    xcb_flush(m_connection);
}

std::vector<DrawingClient::Key> DrawingClient::keys() const
{
    std::lock_guard lock(m_mutex);
    return m_keys;
}

std::vector<int> DrawingClient::buttons() const
{
    std::lock_guard lock(m_mutex);
    return m_buttons;
}

// The whole map as one flat table, perKeycode entries for each keycode from the lowest. Without a
// reply the table is empty and perKeycode keeps the caller's value.
std::vector<std::uint32_t> DrawingClient::keyboard(int *perKeycode) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                     std::uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
    if (!reply)
        return {};
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    std::vector<std::uint32_t> map(keysyms,
                                   keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
    *perKeycode = reply->keysyms_per_keycode;
    std::free(reply);
    return map;
}

std::uint32_t DrawingClient::keysymOf(Key key) const
{
    int perKeycode = 0;
    const std::vector<std::uint32_t> map = keyboard(&perKeycode);
    // With a lowest keycode of 8 and 7 keysyms per keycode, keycode 38 starts at (38 - 8) * 7 =
    // 210: entry 210 is the plain keysym, 211 the shifted one.
    const std::size_t first
            = std::size_t(key.keycode - xcb_get_setup(m_connection)->min_keycode) * perKeycode;
    // Also catches the empty table of a failed request, where first is 0.
    if (first + 1 >= map.size())
        return XCB_NO_SYMBOL;
    // A key with one keysym types it shifted or not.
    const bool shifted = (key.state & shiftMask) && map[first + 1] != XCB_NO_SYMBOL;
    return map[first + (shifted ? 1 : 0)];
}

bool DrawingClient::keyboardHas(std::uint32_t keysym) const
{
    int perKeycode = 0;
    const std::vector<std::uint32_t> map = keyboard(&perKeycode);
    return std::find(map.begin(), map.end(), keysym) != map.end();
}

// The size the server holds, not a remembered one; an invalid QSize if the server gives none.
QSize DrawingClient::size() const
{
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, m_window), nullptr);
    if (!geometry)
        return {};
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    return size;
}

xcb_window_t DrawingClient::createWindow() const
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
    // The reply itself is of no use. Waiting for it proves that the server has handled the
    // creation, since it handles a connection's requests in order; otherwise the driver could ask
    // about the window too early.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return window;
}

void DrawingClient::destroyWindow(xcb_window_t window) const
{
    xcb_destroy_window(m_connection, window);
    // The same round trip: on return the window is gone for other connections too.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// DISPLAY set to a value, or unset for a null one, until the end of the scope.
class DisplayVariable
{
public:
    explicit DisplayVariable(const char *value) : m_saved(qgetenv("DISPLAY"))
    {
        if (value)
            qputenv("DISPLAY", value);
        else
            qunsetenv("DISPLAY");
    }
    ~DisplayVariable() { qputenv("DISPLAY", m_saved); }

private:
    QByteArray m_saved;
};

// Takes a copy, which it sorts. For an even count it gives the upper of the two middle values, the
// 51st of 100, and for no values -1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

// Lets these vectors be columns of test data.
Q_DECLARE_METATYPE(std::vector<std::uint32_t>)
Q_DECLARE_METATYPE(std::vector<double>)

class tst_PersonDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void serverTime_data();
    void serverTime();
    void keys_data();
    void keys();
    void buttons_data();
    void buttons();
    void resize_data();
    void resize();
    void isAlive();
    void openFails_data();
    void openFails();
    void latencyFloor();

private:
    // The changes that come within a while: an answer comes in far less.
    std::vector<PersonDriver::Stamp> changesAfterInput();
    // A failed check returns from this function only; the test is marked failed but its caller
    // goes on.
    void checkAfter(const std::vector<PersonDriver::Stamp> &changes,
                    const PersonDriver::Stamp &input);

    std::unique_ptr<PersonDriver> m_driver;
    std::unique_ptr<DrawingClient> m_client;
};

// A skip or a failure here keeps the other tests from running, so they use the driver and the
// client without checking them.
void tst_PersonDriver::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: run under xvfb-run");
    std::string error;
    m_driver = PersonDriver::open(&error);
    QVERIFY2(m_driver, error.c_str());
    m_client = std::make_unique<DrawingClient>();
    m_driver->focus(m_client->window());
    m_driver->watch(m_client->window());
}

void tst_PersonDriver::cleanupTestCase()
{
    // The driver goes first, while the window it watches still exists.
    m_driver.reset();
    m_client.reset();
}

// Also called before an input and its result dropped, so that late changes from an earlier step
// are not counted as answers.
std::vector<PersonDriver::Stamp> tst_PersonDriver::changesAfterInput()
{
    std::vector<PersonDriver::Stamp> changes;
    m_driver->takeChanges(200, &changes);
    return changes;
}

void tst_PersonDriver::checkAfter(const std::vector<PersonDriver::Stamp> &changes,
                                  const PersonDriver::Stamp &input)
{
    QVERIFY(input.serverMs >= 0);
    for (const PersonDriver::Stamp &change : changes) {
        // Strictly later on the client's clock, but possibly equal on the server's, which counts
        // whole milliseconds.
        QVERIFY(change.clientMs > input.clientMs);
        QVERIFY(change.serverMs >= input.serverMs);
    }
}

// The raw time is 32 bits wide and starts again at 0 after 4294967295. So 0x10 read after
// 0xfffffff0 is 4294967296 + 16 = 4294967312. In the last row 0xffffffff arrives after the wrap
// but belongs before it, and must come out as 4294967295 without moving the 0x2 that follows.
void tst_PersonDriver::serverTime_data()
{
    QTest::addColumn<std::vector<std::uint32_t>>("raw");
    QTest::addColumn<std::vector<double>>("unwrapped");
    QTest::newRow("as the server counts")
            << std::vector<std::uint32_t>{100, 150, 150} << std::vector<double>{100, 150, 150};
    QTest::newRow("across the wrap") << std::vector<std::uint32_t>{0xfffffff0u, 0x10, 0x20}
                                     << std::vector<double>{4294967280., 4294967312., 4294967328.};
    QTest::newRow("a burst out of order")
            << std::vector<std::uint32_t>{200, 198, 201} << std::vector<double>{200, 198, 201};
    QTest::newRow("out of order across the wrap")
            << std::vector<std::uint32_t>{0xfffffffeu, 0x1, 0xffffffffu, 0x2}
            << std::vector<double>{4294967294., 4294967297., 4294967295., 4294967298.};
}

void tst_PersonDriver::serverTime()
{
    QFETCH(std::vector<std::uint32_t>, raw);
    QFETCH(std::vector<double>, unwrapped);
    // New for each row, as a time is unwrapped in the light of those before it.
    ServerTime time;
    std::vector<double> read;
    for (const std::uint32_t each : raw)
        read.push_back(time.unwrap(each));
    QCOMPARE(read, unwrapped);
}

// The modifiers are what the test asks of key(), the state what the client must receive. They
// differ for the capital, where character() is given no modifier and has to add Shift itself.
void tst_PersonDriver::keys_data()
{
    QTest::addColumn<char>("character"); // typed with character() where not 0
    QTest::addColumn<std::uint32_t>("keysym"); // typed with key() otherwise, and what arrives
    QTest::addColumn<unsigned>("modifiers");
    QTest::addColumn<std::uint16_t>("state");
    QTest::newRow("letter") << 'a' << 0x61u << 0u << std::uint16_t(0);
    QTest::newRow("capital, with Shift") << 'A' << 0x41u << 0u << shiftMask;
    QTest::newRow("line feed, as Return") << '\n' << 0xff0du << 0u << std::uint16_t(0);
    QTest::newRow("with Control") << '\0' << 0x63u << unsigned(PersonDriver::Control)
                                  << controlMask;
    // eacute, which the server's keyboard lacks: the driver maps it to a spare key.
    QTest::newRow("keysym the keyboard lacks") << '\0' << 0xe9u << 0u << std::uint16_t(0);
}

void tst_PersonDriver::keys()
{
    QFETCH(char, character);
    QFETCH(std::uint32_t, keysym);
    QFETCH(unsigned, modifiers);
    QFETCH(std::uint16_t, state);
    // If the keyboard had the keysym, the row would pass without the mapping being tried.
    if (QByteArray(QTest::currentDataTag()) == "keysym the keyboard lacks")
        QVERIFY2(!m_client->keyboardHas(keysym), "the keyboard has it already: nothing to map");
    const std::size_t before = m_client->keys().size();
    // Prepared ahead of the drain below, so that any change it causes is not taken for the key's
    // answer.
    if (!character)
        QVERIFY(m_driver->prepareKey(keysym));
    changesAfterInput();
    const PersonDriver::Stamp input
            = character ? m_driver->character(character) : m_driver->key(keysym, modifiers);
    const std::vector<PersonDriver::Stamp> changes = changesAfterInput();
    const std::vector<DrawingClient::Key> keys = m_client->keys();
    QCOMPARE(keys.size(), before + 1);
    // Read from the map after the key, so that a keysym the driver has just mapped is found.
    QCOMPARE(m_client->keysymOf(keys.back()), keysym);
    // Other bits of the state, such as Caps Lock or Num Lock, are not the test's concern.
    QCOMPARE(keys.back().state & (shiftMask | controlMask), state);
    QCOMPARE(changes.size(), 1u);
    checkAfter(changes, input);
}

void tst_PersonDriver::buttons_data()
{
    // In X the wheel is made of buttons: a step up is a click of button 4, a step down of button
    // 5.
    QTest::addColumn<int>("button");
    QTest::newRow("left") << 1;
    QTest::newRow("wheel up") << 4;
    QTest::newRow("wheel down") << 5;
}

void tst_PersonDriver::buttons()
{
    QFETCH(int, button);
    // Over the child, which alone draws on a button: its drawing is what the driver must see.
    m_driver->move(m_client->window(), DrawingClient::childX + 10, DrawingClient::childY + 10);
    changesAfterInput();
    const PersonDriver::Stamp input = m_driver->click(button);
    const std::vector<PersonDriver::Stamp> changes = changesAfterInput();
    QCOMPARE(m_client->buttons().back(), button);
    // Seen by the child's damage and by its parent's: one change still.
    QCOMPARE(changes.size(), 1u);
    checkAfter(changes, input);
}

void tst_PersonDriver::resize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(320, 160);
    QTest::newRow("smaller") << QSize(150, 90);
}

void tst_PersonDriver::resize()
{
    QFETCH(QSize, size);
    const PersonDriver::Stamp input
            = m_driver->resize(m_client->window(), size.width(), size.height());
    QVERIFY(input.serverMs >= 0);
    // Asked on the client's connection as soon as resize() returns, so the server must have
    // applied the size by then.
    QCOMPARE(m_client->size(), size);
}

void tst_PersonDriver::isAlive()
{
    const xcb_window_t window = m_client->createWindow();
    QVERIFY(m_driver->isAlive(window));
    m_client->destroyWindow(window);
    QVERIFY(!m_driver->isAlive(window));
}

void tst_PersonDriver::openFails_data()
{
    // A null array stands for an unset DISPLAY, which is why openFails() tests isNull() and not
    // isEmpty().
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("error");
    QTest::newRow("no DISPLAY") << QByteArray()
                                << QStringLiteral("aucun écran accessible (DISPLAY absent)");
    QTest::newRow("DISPLAY names no server")
            << QByteArray(":4711")
            << QStringLiteral("aucun écran accessible (DISPLAY=:4711 sans réponse)");
}

void tst_PersonDriver::openFails()
{
    QFETCH(QByteArray, display);
    QFETCH(QString, error);
    const DisplayVariable variable(display.isNull() ? nullptr : display.constData());
    std::string line;
    QVERIFY(!PersonDriver::open(&line));
    QCOMPARE(QString::fromStdString(line), error);
}

// What the driver costs a key and how soon the plainest client's answer reaches it: a floor under
// every toolkit's figure. Measured where asked only, and told, never checked.
void tst_PersonDriver::latencyFloor()
{
    if (qEnvironmentVariableIsEmpty("LENTEUR_PERSON_FLOOR"))
        QSKIP("set LENTEUR_PERSON_FLOOR=1 to measure the floor");
    // Near the corner, outside the child. The drain then takes any change left before the first
    // key.
    m_driver->move(m_client->window(), 5, 5);
    changesAfterInput();
    std::vector<double> costs, waits, toScreen, toScreenServer;
    for (int index = 0; index < 100; ++index) {
        const auto start = std::chrono::steady_clock::now();
        const PersonDriver::Stamp input = m_driver->character('x');
        const auto end = std::chrono::steady_clock::now();
        costs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // From the input's stamp to the return of character(), which takes clientMs to be
        // milliseconds of the steady clock.
        waits.push_back(std::chrono::duration<double, std::milli>(end.time_since_epoch()).count()
                        - input.clientMs);
        std::vector<PersonDriver::Stamp> changes;
        // Asks in short waits and stops at the first change, giving up after 500 tries.
        for (int wait = 0; changes.empty() && wait < 500; ++wait)
            m_driver->takeChanges(1, &changes);
        QVERIFY(!changes.empty());
        toScreen.push_back(changes.front().clientMs - input.clientMs);
        toScreenServer.push_back(changes.front().serverMs - input.serverMs);
        // Takes what still trails from this key, so that it does not pass for the answer to the
        // next.
        m_driver->takeChanges(20, &changes);
    }
    qInfo("per key, median of 100: in key() %.3f ms (max %.3f), %.3f of them waiting for the "
          "server's time; to the screen %.3f ms, %.0f ms on the server's clock",
          median(costs), *std::max_element(costs.begin(), costs.end()), median(waits),
          median(toScreen), median(toScreenServer));
}

// No application object is made, so Qt opens no connection to the display of its own.
QTEST_APPLESS_MAIN(tst_PersonDriver)
#include "tst_persondriver.moc"
