/*
 * Serves one text as the CLIPBOARD selection from the owner window. offer takes the selection,
 * then the caller passes events to handle, which returns true for those it used up. A request goes
 * through answer and give: a text of at most m_chunk bytes is written at once, while a longer one
 * is announced as INCR and queued in m_transfers, where each deletion of the property by the
 * requestor makes sendNext write the next piece.
 */
#include "xcbclipboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// What a ChangeProperty request holds besides its data, in bytes.
constexpr std::size_t propertyHeader = 24;
// INCR's pieces stay well under the largest request, as the clients that paste expect them.
constexpr std::size_t largestPiece = 256 * 1024;

} // namespace

XcbClipboard::XcbClipboard(xcb_connection_t *connection, xcb_window_t owner)
    : m_connection(connection), m_owner(owner)
{
    m_clipboard = atom("CLIPBOARD");
    m_targets = atom("TARGETS");
    m_utf8 = atom("UTF8_STRING");
    m_text = atom("TEXT");
    m_incr = atom("INCR");
    // The server's largest request, in 4-byte units, BIG-REQUESTS counted.
    const std::size_t largest = std::size_t(xcb_get_maximum_request_length(connection)) * 4;
    // If the limit is 65535 units, that is 262140 bytes, less 24 gives 262116, just under
    // largestPiece's 262144, so the server's limit decides. With larger limits largestPiece does.
    m_chunk = std::min(largestPiece, largest - propertyHeader);
}

xcb_atom_t XcbClipboard::atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr);
    // The atom is created if it does not exist, so XCB_NONE here means that the request failed.
    const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return found;
}

bool XcbClipboard::offer(const std::string &utf8)
{
    m_data = utf8;
    // Transfers hold offsets into m_data, which mean nothing once the text is replaced.
    m_transfers.clear();
    xcb_set_selection_owner(m_connection, m_owner, m_clipboard, XCB_CURRENT_TIME);
    // Taking a selection has no reply of its own, so the owner is asked back to learn whether it
    // worked.
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
    m_owned = owner && owner->owner == m_owner;
    std::free(owner);
    return m_owned;
}

bool XcbClipboard::handle(const xcb_generic_event_t *event)
{
    // The top bit marks events sent by another client; without the mask they would match none of
    // the types below.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_REQUEST) {
        const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
        if (request->owner != m_owner)
            return false;
        answer(*request);
        return true;
    }
    if (type == XCB_SELECTION_CLEAR) {
        const auto *clear = reinterpret_cast<const xcb_selection_clear_event_t *>(event);
        if (clear->owner != m_owner)
            return false;
        // m_data and m_transfers are kept, so a transfer already begun can still finish; only new
        // requests are refused.
        m_owned = false;
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // Writing a piece raises this event too, with the new-value state; only a deletion means
        // the requestor is ready for more.
        if (notify->state != XCB_PROPERTY_DELETE)
            return false;
        const auto found = std::find_if(m_transfers.begin(), m_transfers.end(),
                                        [notify](const Transfer &transfer) {
                                            return transfer.requestor == notify->window
                                                    && transfer.property == notify->atom;
                                        });
        if (found == m_transfers.end())
            return false;
        sendNext(&*found);
        // Only the empty piece takes sent past the size. After the last bytes sent equals it, and
        // the entry must stay for one more deletion.
        if (found->sent > m_data.size())
            m_transfers.erase(found);
        return true;
    }
    return false;
}

void XcbClipboard::answer(const xcb_selection_request_event_t &request)
{
    // A client of old names no property: the target's name is the property then.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    bool given = false;
    if (m_owned && request.selection == m_clipboard) {
        if (request.target == m_targets) {
            const xcb_atom_t targets[] = {m_targets, m_utf8, m_text, XCB_ATOM_STRING};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, std::uint32_t(std::size(targets)), targets);
            given = true;
        } else {
            given = give(request, property);
        }
    }
    // The notification goes out even for a refusal, with no property named, so that the requestor
    // does not wait in vain. It follows the property's change because the requestor reads the
    // property on receiving it.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = given ? property : XCB_NONE;
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(m_connection);
}

bool XcbClipboard::give(const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    // The text is ASCII wherever STRING (Latin-1) is asked for it: the pastes are typed text.
    if (request.target != m_utf8 && request.target != m_text && request.target != XCB_ATOM_STRING)
        return false;
    // A request for TEXT leaves the choice of encoding to the owner, and gets UTF-8 here.
    const xcb_atom_t type = request.target == XCB_ATOM_STRING ? xcb_atom_t(XCB_ATOM_STRING) : m_utf8;
    if (m_data.size() <= m_chunk) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type,
                            8, std::uint32_t(m_data.size()), m_data.data());
        return true;
    }
    // The requestor's deletions of the property ask for each piece.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the INCR property is written, or the deletion that asks for the first piece
    // could be missed.
    xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
    const std::uint32_t size = std::uint32_t(m_data.size());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr,
                        32, 1, &size);
    m_transfers.push_back({request.requestor, property, type, 0});
    return true;
}

// The next piece, or the empty one that ends the transfer: sent then goes past the text's end.
void XcbClipboard::sendNext(Transfer *transfer)
{
    // A text of 600 KiB with a chunk of 256 KiB goes as 256, 256 and 88, then as an empty piece
    // that sets sent to the size plus one.
    const std::size_t left = m_data.size() - std::min(transfer->sent, m_data.size());
    const std::size_t piece = std::min(left, m_chunk);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, transfer->requestor,
                        transfer->property, transfer->type, 8, std::uint32_t(piece),
                        m_data.data() + transfer->sent);
    transfer->sent += piece == 0 ? 1 : piece;
    xcb_flush(m_connection);
}
