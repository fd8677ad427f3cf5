/*
 * Loads the server's keycode table into one flat array and searches it both ways: find goes from a
 * keysym to a key, spareKeycode looks for a row with nothing in it. Both go through keyCount and
 * keysymAt, so an empty map yields keycode 0.
 */
#include "keyboardmap.h"

#include <cstdlib>
#include <utility>

#include <xcb/xcb.h>

bool KeyboardMap::load(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // Keycodes lie between 8 and 255, so the count is at most 248 and fits the request's byte.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            connection,
            xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr);
    // The map loaded earlier stays in place when no reply comes.
    if (!reply)
        return false;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    assign(setup->min_keycode, reply->keysyms_per_keycode,
           std::vector<std::uint32_t>(keysyms, keysyms + length));
    std::free(reply);
    return true;
}

void KeyboardMap::assign(std::uint8_t minKeycode, int keysymsPerKeycode,
                         std::vector<std::uint32_t> keysyms)
{
    m_minKeycode = minKeycode;
    m_perKeycode = keysymsPerKeycode;
    m_keysyms = std::move(keysyms);
}

KeyboardMap::Key KeyboardMap::find(std::uint32_t keysym) const
{
    // Unused slots hold this same value, so searching for it would return a key that types
    // nothing.
    if (keysym == XCB_NO_SYMBOL)
        return {};
    // Levels form the outer loop so that an unshifted match on a later key wins over a shifted one
    // on an earlier key.
    for (int level = 0; level < 2 && level < m_perKeycode; ++level) {
        for (int index = 0; index < keyCount(); ++index) {
            if (keysymAt(index, level) != keysym)
                continue;
            // A key whose two levels type the same keysym types it without Shift.
            const bool shifted = level == 1 && keysymAt(index, 0) != keysym;
            return {std::uint8_t(m_minKeycode + index), shifted};
        }
    }
    return {};
}

std::uint8_t KeyboardMap::spareKeycode() const
{
    for (int index = keyCount() - 1; index >= 0; --index) {
        bool empty = true;
        for (int level = 0; level < m_perKeycode && empty; ++level)
            empty = keysymAt(index, level) == XCB_NO_SYMBOL;
        if (empty)
            return std::uint8_t(m_minKeycode + index);
    }
    return 0;
}

std::uint32_t KeyboardMap::keysymAt(int index, int level) const
{
    return m_keysyms[std::size_t(index * m_perKeycode + level)];
}

int KeyboardMap::keyCount() const
{
    return m_perKeycode > 0 ? int(m_keysyms.size()) / m_perKeycode : 0;
}
