/*
 * Opens an xcb connection to one display, finds the root window of the screen that display names,
 * and reads the XKB names kept there as a property. The constructor either finishes its setup or
 * leaves connection_ null, which read() and the destructor check. A socket notifier on the
 * connection runs drainEvents(), which emits changed() when the watched atom is reported. The
 * signal carries no value, so a listener calls read() for the new names.
 */
#include "layout/X11LayoutProperty.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <string_view>

#include "layout/XkbNameSources.h"

namespace corvantis {
namespace {

constexpr std::string_view kPropertyName = "_XKB_RULES_NAMES";

}  // namespace

X11LayoutProperty::X11LayoutProperty(const QByteArray& display, QObject* parent) : QObject(parent) {
    if (display.isEmpty())
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.constData(), &screenNumber);
    // xcb_connect returns an object even on failure, so the failed one is released as well.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The iterator starts at screen 0, so screen 2 takes two steps; rem at 0 means the server has
    // no such screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screens.data->root;
    // The 0 has the server create a missing atom, so atom_ also matches a property that is first
    // set later.
    const auto cookie = xcb_intern_atom(connection_, 0, kPropertyName.size(), kPropertyName.data());
    if (auto* reply = xcb_intern_atom_reply(connection_, cookie, nullptr)) {
        atom_ = reply->atom;
        std::free(reply);
    }
    // Property changes on the root window come as events on our connection.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11LayoutProperty::drainEvents);
}

X11LayoutProperty::~X11LayoutProperty() {
    // The notifier goes first, because xcb_disconnect closes the descriptor it watches.
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

std::optional<XkbNames> X11LayoutProperty::read() {
    if (!connection_ || atom_ == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 32-bit units: 1024 of them allow up to 4096 bytes.
    const auto cookie = xcb_get_property(connection_, 0, root_, atom_, XCB_ATOM_STRING, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<XkbNames> names;
    if (reply->type == XCB_ATOM_STRING && reply->format == 8) {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        names = XkbNameSources::fromRulesNamesProperty(
            std::string_view(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply))));
    }
    std::free(reply);
    return names;
}

void X11LayoutProperty::drainEvents() {
    bool layoutChanged = false;
    // Emptied completely, because xcb moves events from the socket into its own queue, where the
    // notifier cannot see them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            layoutChanged = layoutChanged || notify->atom == atom_;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection_))
        notifier_->setEnabled(false);
    if (layoutChanged)
        emit changed();
}

}  // namespace corvantis
