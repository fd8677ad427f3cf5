/*
 * Keeps a local copy of the server's keycode table as one flat array, m_perKeycode keysyms to a
 * row, and looks keys up in it. The constructor loads it; if a reload gets no reply, the table is
 * left empty and lookups give 0.
 */
#include "keymap.h"

#include <cstdlib>

KeyMap::KeyMap(xcb_connection_t *connection) : m_connection(connection)
{
    reload();
}

void KeyMap::reload()
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_firstKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, m_firstKeycode, count), nullptr);
    m_keysyms.clear();
    m_perKeycode = 0;
    if (!reply)
        return;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
    m_perKeycode = reply->keysyms_per_keycode;
    std::free(reply);
}

std::uint32_t KeyMap::keysym(xcb_keycode_t keycode, bool shift) const
{
    if (m_perKeycode == 0 || keycode < m_firstKeycode)
        return 0;
    // With a first keycode of 8 and 4 keysyms per key, keycode 10 starts at index 8, its shifted
    // keysym at 9.
    const std::size_t first = std::size_t(keycode - m_firstKeycode) * std::size_t(m_perKeycode);
    if (first + std::size_t(m_perKeycode) > m_keysyms.size())
        return 0;
    const std::uint32_t shifted = m_perKeycode > 1 ? m_keysyms[first + 1] : 0;
    return shift && shifted != 0 ? shifted : m_keysyms[first];
}
