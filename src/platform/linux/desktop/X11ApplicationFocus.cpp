/*
 * Follows the active window and the open windows of an X11 server through properties on the root
 * window. start() connects, looks up the atoms and asks for property events before the first read,
 * so a change in between still arrives as an event. readSupport() then decides whether the window
 * manager announces the focus, and if so reads the client list and the active window. Later events
 * reach drainEvents(), which notes what changed and reads each of those things afresh; the events
 * themselves carry no values.
 */
#include "desktop/X11ApplicationFocus.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "desktop/WindowIds.h"

namespace corvantis {
namespace {

// In the order of the enum Atom, because atoms_ is filled by position and read by enumerator: a
// name added here needs its enumerator at the same place.
constexpr std::string_view kAtomNames[] = {
    "_NET_ACTIVE_WINDOW",       "_NET_CLIENT_LIST", "_NET_SUPPORTED", "_GTK_APPLICATION_ID",
    "_KDE_NET_WM_DESKTOP_FILE", "_NET_WM_NAME",     "UTF8_STRING"};
// A desktop with more windows than this lists only its first ones in the picker.
constexpr std::uint32_t kMaxClients = 512;

}  // namespace

X11ApplicationFocus::X11ApplicationFocus(QByteArray display, QObject* parent)
    : QObject(parent), display_(std::move(display)) {}

X11ApplicationFocus::~X11ApplicationFocus() {
    // The notifier goes first, since closing the connection also closes the descriptor it watches.
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

void X11ApplicationFocus::start() {
    // A second start() on an open connection changes nothing; only a failed connect sets the state
    // here.
    if (connection_ || !connectToServer()) {
        if (!connection_)
            setState(State::unsupported);
        return;
    }
    readSupport();
}

bool X11ApplicationFocus::connectToServer() {
    if (display_.isEmpty())
        return false;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display_.constData(), &screenNumber);
    // xcb_connect() returns an object even when it fails, and that has to be released too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display text may name a screen: ":0.1" gives screenNumber 1 and one step. Running out of
    // screens means the server has no such screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return false;
    }
    connection_ = connection;
    root_ = screens.data->root;
    // All requests are sent before the first reply is waited for, which costs one round trip. An
    // atom whose reply fails stays 0, XCB_ATOM_NONE, and property() answers that with nothing.
    xcb_intern_atom_cookie_t cookies[atomCount];
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, kAtomNames[i].size(), kAtomNames[i].data());
    for (int i = 0; i < atomCount; ++i) {
        if (auto* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr)) {
            atoms_[i] = reply->atom;
            std::free(reply);
        }
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11ApplicationFocus::drainEvents);
    return true;
}

unsigned int X11ApplicationFocus::ask(std::uint32_t window, std::uint32_t atom, std::uint32_t type,
                                      std::uint32_t maxLongs) {
    // The length is counted in 4-byte units, so the default of 256 reads at most 1024 bytes.
    return xcb_get_property(connection_, 0, window, atom, type, 0, maxLongs).sequence;
}

QByteArray X11ApplicationFocus::answer(unsigned int request) {
    // Waits for the reply, which the caller then owns and must free. A failed request, for example
    // because the window has closed meanwhile, gives no reply and ends as empty bytes, just like a
    // property that is not set.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_, xcb_get_property_cookie_t{request}, nullptr);
    if (!reply)
        return {};
    QByteArray bytes;
    if (reply->type != XCB_ATOM_NONE)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

QByteArray X11ApplicationFocus::property(std::uint32_t window, std::uint32_t atom, std::uint32_t type,
                                         std::uint32_t maxLongs) {
    if (atom == XCB_ATOM_NONE)
        return {};
    return answer(ask(window, atom, type, maxLongs));
}

// The window manager may start after us, or be replaced: the focus is followed while it announces it.
void X11ApplicationFocus::readSupport() {
    const QByteArray supported = property(root_, atoms_[Atom::supported], XCB_ATOM_ATOM, 1024);
    bool active = false;
    // The value is a packed list of 32-bit atoms: 12 bytes give offsets 0, 4 and 8, and an
    // incomplete tail is ignored. memcpy avoids assuming that the bytes are aligned.
    for (qsizetype i = 0; i + 4 <= supported.size(); i += 4) {
        std::uint32_t atom = 0;
        std::memcpy(&atom, supported.constData() + i, 4);
        active = active || atom == atoms_[Atom::activeWindow];
    }
    if (!active) {
        setState(State::unsupported);
        return;
    }
    // Both are reported before the state changes, so there is already a window list when it turns
    // to following.
    readClientList();
    readActiveWindow();
    setState(State::following);
}

void X11ApplicationFocus::readActiveWindow() {
    const QByteArray value = property(root_, atoms_[Atom::activeWindow], XCB_ATOM_WINDOW, 1);
    // Stays 0 when the property is missing or names no window, and an empty window is then
    // reported.
    std::uint32_t window = 0;
    if (value.size() >= 4)
        std::memcpy(&window, value.constData(), 4);
    // Watching starts before the properties are read, so a change made during the reading still
    // brings an event.
    watchWindow(window);
    report(window == 0 ? Window{} : windowOf(window));
}

// Only the active window's own properties are followed: a window that sets its class late (or
// changes it) is seen at once.
void X11ApplicationFocus::watchWindow(std::uint32_t window) {
    // readActiveWindow() also runs when the same window changes its class; its event mask is then
    // already set.
    if (window == active_)
        return;
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    const std::uint32_t changes = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The old window may already be gone. The request is unchecked, so its error arrives among the
    // events, where drainEvents() frees it without acting on it.
    if (active_ != 0)
        xcb_change_window_attributes(connection_, active_, XCB_CW_EVENT_MASK, &none);
    if (window != 0)
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &changes);
    active_ = window;
    xcb_flush(connection_);
}

// The four properties are asked for at once: one round trip to the server, not four.
ApplicationFocus::Window X11ApplicationFocus::windowOf(std::uint32_t window) {
    const auto gtkCookie = ask(window, atoms_[Atom::gtkApplicationId], atoms_[Atom::utf8String]);
    const auto kdeCookie = ask(window, atoms_[Atom::kdeDesktopFile], atoms_[Atom::utf8String]);
    const auto classCookie = ask(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // 128 units are 512 bytes, which bounds the title.
    const auto nameCookie = ask(window, atoms_[Atom::wmName], atoms_[Atom::utf8String], 128);
    const QByteArray gtk = answer(gtkCookie);
    const QByteArray kde = answer(kdeCookie);
    const QByteArray wmClass = answer(classCookie);
    Window result;
    result.ids = WindowIds::fromX11(std::string_view(gtk.constData(), gtk.size()),
                                    std::string_view(kde.constData(), kde.size()),
                                    std::string_view(wmClass.constData(), wmClass.size()));
    result.title = answer(nameCookie).toStdString();
    return result;
}

void X11ApplicationFocus::readClientList() {
    // A window id is one 4-byte unit, so the limit in units is also the number of windows.
    const QByteArray value = property(root_, atoms_[Atom::clientList], XCB_ATOM_WINDOW, kMaxClients);
    std::vector<Window> windows;
    for (qsizetype i = 0; i + 4 <= value.size(); i += 4) {
        std::uint32_t window = 0;
        std::memcpy(&window, value.constData() + i, 4);
        Window known = windowOf(window);
        if (!known.ids.empty())
            windows.push_back(std::move(known));
    }
    reportWindows(std::move(windows));
}

void X11ApplicationFocus::drainEvents() {
    // Collected over the whole queue first, so a burst of events leads to at most one reading of
    // each kind.
    bool support = false, activeChanged = false, clients = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == root_) {
                support = support || notify->atom == atoms_[Atom::supported];
                activeChanged = activeChanged || notify->atom == atoms_[Atom::activeWindow];
                clients = clients || notify->atom == atoms_[Atom::clientList];
            } else if (notify->window == active_) {
                // The title is not among these, so a change of title alone starts no new reading.
                activeChanged = activeChanged || notify->atom == XCB_ATOM_WM_CLASS ||
                                notify->atom == atoms_[Atom::gtkApplicationId] ||
                                notify->atom == atoms_[Atom::kdeDesktopFile];
            }
        }
        std::free(event);
    }
    // The poll returns null for a broken connection as well as for an empty queue, so the two are
    // told apart here.
    if (xcb_connection_has_error(connection_)) {
        notifier_->setEnabled(false);
        setState(State::unsupported);
        return;
    }
    // readSupport() reads the list and the active window too, so the other flags need no handling.
    if (support) {
        readSupport();
        return;
    }
    // While the window manager does not announce the focus, only a change of _NET_SUPPORTED can
    // start the following again.
    if (state() != State::following)
        return;
    if (clients)
        readClientList();
    if (activeChanged)
        readActiveWindow();
}

}  // namespace corvantis
