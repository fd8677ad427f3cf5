#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <xcb/xcb.h>

// The CLIPBOARD selection owned by a window of the driver's connection, as a person's other
// application holds what was copied: each paste asks it for the text, and it answers from the
// thread that reads the connection's events. A text larger than one request can carry goes in
// INCR steps, the requestor deleting each piece to ask for the next.
class XcbClipboard
{
public:
    XcbClipboard(xcb_connection_t *connection, xcb_window_t owner);

    // Owns the selection from now on, holding utf8; false where the server gave it to no one.
    bool offer(const std::string &utf8);
    // Handles the event where it is the selection's: true then.
    bool handle(const xcb_generic_event_t *event);

private:
    struct Transfer
    {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::size_t sent;
    };

    xcb_atom_t atom(const char *name);
    void answer(const xcb_selection_request_event_t &request);
    // Writes the text, or starts its INCR transfer: false where the target is not a text's.
    bool give(const xcb_selection_request_event_t &request, xcb_atom_t property);
    void sendNext(Transfer *transfer);

    xcb_connection_t *m_connection;
    xcb_window_t m_owner;
    xcb_atom_t m_clipboard, m_targets, m_utf8, m_text, m_incr;
    std::string m_data;
    bool m_owned = false;
    std::size_t m_chunk;
    std::vector<Transfer> m_transfers;
};
