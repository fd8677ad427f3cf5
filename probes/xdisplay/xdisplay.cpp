/*
 * Opens a throwaway connection, so that a DISPLAY set but dead is told from one unset or empty.
 */
#include "xdisplay.h"

#include <cstdlib>

#include <xcb/xcb.h>

std::string xDisplayMissing(const std::string &toolkit)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return toolkit + " : aucun écran accessible (DISPLAY absent)";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns an object even when it fails, so both outcomes must release it.
    xcb_disconnect(connection);
    if (!answers)
        return toolkit + " : aucun écran accessible (DISPLAY=" + display + " sans réponse)";
    return {};
}
