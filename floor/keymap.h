#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

// The server's map from keycodes to keysyms, read again when it changes: a driver that types a
// character the map lacks remaps a spare keycode for it, and says so by MappingNotify.
class KeyMap
{
public:
    explicit KeyMap(xcb_connection_t *connection);

    void reload();
    // The keysym of a key, its shifted one where Shift is held and the key has one; 0 for none.
    std::uint32_t keysym(xcb_keycode_t keycode, bool shift) const;

private:
    xcb_connection_t *m_connection;
    xcb_keycode_t m_firstKeycode = 0;
    int m_perKeycode = 0;
    std::vector<std::uint32_t> m_keysyms;
};
