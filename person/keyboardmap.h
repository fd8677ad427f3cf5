#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// The server's keyboard as its core map tells it: which key types a keysym, and with Shift or
// not. Only the first group's two levels are read: those a key and Shift reach without a layout's
// switch, which every toolkit reads the same way.
class KeyboardMap
{
public:
    struct Key
    {
        std::uint8_t keycode = 0; // 0: no key types it
        bool shifted = false;
    };

    // Reads the server's map again; false where it did not answer.
    bool load(xcb_connection_t *connection);
    // The map given as the server sends it, keysymsPerKeycode a key, from minKeycode on.
    void assign(std::uint8_t minKeycode, int keysymsPerKeycode, std::vector<std::uint32_t> keysyms);

    // The key that types keysym, unshifted where a key does so.
    Key find(std::uint32_t keysym) const;
    // A key that types nothing, which a keysym the keyboard lacks may be given; 0 where none is
    // left. The highest first: the low ones are a real keyboard's.
    std::uint8_t spareKeycode() const;
    int keysymsPerKeycode() const { return m_perKeycode; }

private:
    std::uint32_t keysymAt(int index, int level) const;
    int keyCount() const;

    std::uint8_t m_minKeycode = 0;
    int m_perKeycode = 0;
    std::vector<std::uint32_t> m_keysyms;
};
