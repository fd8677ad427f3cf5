/*
 * Opens the connection a driver works on, in steps that each need the one before: DISPLAY is set,
 * the server answers, its extensions are present and negotiated, then the driver is built and
 * started. A failing step returns null, with its reason in error if the caller passed one.
 */
#include "persondriver.h"

#include "xcbpersondriver.h"

#include <cstdlib>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

namespace {

void setError(std::string *error, const std::string &line)
{
    if (error)
        *error = line;
}

bool hasExtension(xcb_connection_t *connection, xcb_extension_t *extension)
{
    // The returned data belongs to xcb's cache for the connection, so it is not freed here.
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

// The versions asked are the oldest whose requests the driver sends; DAMAGE reads its regions
// through XFIXES, which wants its own version told first.
bool negotiate(xcb_connection_t *connection, std::string *error)
{
    const struct
    {
        xcb_extension_t *extension;
        const char *name;
    } needed[] = {{&xcb_test_id, "XTEST"}, {&xcb_xfixes_id, "XFIXES"}, {&xcb_damage_id, "DAMAGE"}};
    // Presence is checked before any extension request goes out, because xcb shuts down a
    // connection on which an absent extension is used.
    for (const auto &each : needed) {
        if (!hasExtension(connection, each.extension)) {
            setError(error, std::string("écran X : l'extension ") + each.name + " manque");
            return false;
        }
    }
    std::free(xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2),
                                         nullptr));
    std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0),
                                             nullptr));
    xcb_damage_query_version_reply_t *damage = xcb_damage_query_version_reply(
            connection, xcb_damage_query_version(connection, 1, 1), nullptr);
    if (!damage) {
        setError(error, "écran X : l'extension DAMAGE ne répond pas");
        return false;
    }
    std::free(damage);
    return true;
}

} // namespace

std::unique_ptr<PersonDriver> PersonDriver::open(std::string *error)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
        setError(error, "aucun écran accessible (DISPLAY absent)");
        return nullptr;
    }
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when it fails, and that object still has to be released
    // by xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        setError(error,
                 std::string("aucun écran accessible (DISPLAY=") + display + " sans réponse)");
        return nullptr;
    }
    if (!negotiate(connection, error)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The server assigns each extension's event numbers, so the DAMAGE event's number is known
    // only by adding its offset to this base.
    const std::uint8_t damageEvent
            = xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    auto driver = std::make_unique<XcbPersonDriver>(connection, screen, damageEvent);
    if (!driver->start(error))
        return nullptr;
    return driver;
}
