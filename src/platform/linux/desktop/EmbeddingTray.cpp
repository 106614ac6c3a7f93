/*
 * Finds out whether an X11 client owns the tray selection, with two blocking round trips to the X
 * server: one for the atom of the name, one for its owner.
 */
#include "desktop/EmbeddingTray.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string_view>

namespace corvantis {

bool embeddingTrayPresent() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return false;
    }
    constexpr std::string_view selection = "_NET_SYSTEM_TRAY_S0";
    // The 1 asks only for an existing atom: where no client ever interned the name, the answer is
    // none and there can be no tray.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, selection.size(), selection.data()), nullptr);
    if (!atom) {
        return false;
    }
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

}  // namespace corvantis
