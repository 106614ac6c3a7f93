/*
 * Follows the windows of a Wayland compositor through its toplevel protocol and reports the whole
 * picture again after a change. start() makes two round trips, one to find the manager and one to
 * collect the windows already open; after that a socket notifier drives dispatch(), which runs the
 * C listeners. These fill in a Toplevel field by field, and its `done` or `closed` event leads to
 * publish(). The notifier also serves as the sign that the first collection is over: while it is
 * null, the events change the list but report nothing.
 */
#include "desktop/WlrootsApplicationFocus.h"

#include <wayland-client.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

#include "desktop/WindowIds.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace corvantis {

// Its address is the user data of the handle's listener, so it lives behind a unique_ptr and must
// not be copied or moved while the handle exists.
struct WlrootsApplicationFocus::Toplevel {
    WlrootsApplicationFocus* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string appId;
    std::string title;
    bool activated = false;
    // Until its first `done` a toplevel is not complete.
    bool complete = false;

    // Needs the display connection still open, which is why disconnect() clears the toplevels
    // first.
    ~Toplevel() {
        if (handle)
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }
};

namespace {

using Toplevel = WlrootsApplicationFocus::Toplevel;

// The highest protocol version that kToplevelListener has entries for; bindManager() asks for no
// more, so no event can arrive without a handler.
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kMaxToplevels = 512;
constexpr std::size_t kMaxTextBytes = 512;

Toplevel* toplevelOf(void* data) {
    return static_cast<Toplevel*>(data);
}

void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    // The text belongs to the event and is gone after the callback, so it is copied.
    toplevelOf(data)->title = std::string(title).substr(0, kMaxTextBytes);
}
void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    toplevelOf(data)->appId = std::string(appId).substr(0, kMaxTextBytes);
}
void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
// The state is a list of 32-bit values, each one of the protocol's states.
void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    // Each state event carries the full list, so the flag starts at false: a list without the
    // activated state means the window lost the focus.
    bool activated = false;
    const auto* values = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
        activated = activated || values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    toplevelOf(data)->activated = activated;
}
void onDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    toplevelOf(data)->complete = true;
    toplevelOf(data)->owner->toplevelDone();
}
void onClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    // This destroys the Toplevel and its handle, so `data` must not be used after the call.
    toplevelOf(data)->owner->removeToplevel(toplevelOf(data));
}
void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    .title = onTitle,
    .app_id = onAppId,
    .output_enter = onOutput,
    .output_leave = onOutput,
    .state = onState,
    .done = onDone,
    .closed = onClosed,
    .parent = onParent,
};

void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->owner = static_cast<WlrootsApplicationFocus*>(data);
    toplevel->handle = handle;
    // The listener keeps the raw pointer, which stays valid when the unique_ptr is moved into the
    // list. If addToplevel() refuses it, the Toplevel is destroyed there along with its handle,
    // and no events follow.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, toplevel.get());
    toplevel->owner->addToplevel(std::move(toplevel));
}
void onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    static_cast<WlrootsApplicationFocus*>(data)->managerFinished();
}
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {
    .toplevel = onToplevel,
    .finished = onFinished,
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    // Runs inside the first round trip of start(), so manager_ is set by the time that returns if
    // the compositor offers the protocol.
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0)
        static_cast<WlrootsApplicationFocus*>(data)->bindManager(registry, name, version);
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {.global = onGlobal, .global_remove = onGlobalRemove};

}  // namespace

WlrootsApplicationFocus::WlrootsApplicationFocus(QObject* parent) : QObject(parent) {}

WlrootsApplicationFocus::~WlrootsApplicationFocus() {
    disconnect();
}

void WlrootsApplicationFocus::disconnect() {
    // The order matters: the notifier watches the display's descriptor, and the handles, manager
    // and registry are proxies on the display, so the display goes last. Cleared pointers make a
    // second call harmless, as when the destructor runs after a failed start().
    delete notifier_;
    notifier_ = nullptr;
    toplevels_.clear();
    if (manager_)
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
    if (registry_)
        wl_registry_destroy(registry_);
    registry_ = nullptr;
    if (display_)
        wl_display_disconnect(display_);
    display_ = nullptr;
}

// WAYLAND_DISPLAY names the compositor. One round trip finds the global; the toplevels it then
// announces come as events.
void WlrootsApplicationFocus::start() {
    if (display_)
        return;
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        setState(State::unsupported);
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    wl_display_roundtrip(display_);
    if (!manager_) {
        disconnect();
        setState(State::unsupported);
        return;
    }
    // The second round trip brings the toplevels the manager announces and their first events.
    // notifier_ is still null, so their `done` events publish nothing and the one publish() below
    // covers them all.
    wl_display_roundtrip(display_);
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WlrootsApplicationFocus::dispatch);
    publish();
    setState(State::following);
}

void WlrootsApplicationFocus::bindManager(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    // If the registry offers the global more than once, the first one is kept.
    if (manager_)
        return;
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
}

void WlrootsApplicationFocus::addToplevel(std::unique_ptr<Toplevel> toplevel) {
    // Beyond this many the compositor's newest windows are not followed; their handles go at once.
    if (toplevels_.size() >= kMaxToplevels)
        return;
    toplevels_.push_back(std::move(toplevel));
}

void WlrootsApplicationFocus::toplevelDone() {
    if (notifier_)
        publish();
}

void WlrootsApplicationFocus::removeToplevel(Toplevel* toplevel) {
    // The unique_ptr in the list is the only owner, so erasing it frees `toplevel`; the pointer is
    // only compared, never read, here.
    std::erase_if(toplevels_, [toplevel](const auto& known) { return known.get() == toplevel; });
    if (notifier_)
        publish();
}

void WlrootsApplicationFocus::managerFinished() {
    // The compositor stops telling: what it said last may no longer hold.
    if (notifier_)
        notifier_->setEnabled(false);
    setState(State::unsupported);
}

void WlrootsApplicationFocus::dispatch() {
    // Reading may be prepared only when the queue is empty, so events already queued are handled
    // first. A successful prepare must be followed by a read, which wl_display_read_events() does.
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    // Reading only moves events from the socket into the queue; the second call runs the
    // listeners. A failure in either means the connection is lost, and the notifier is switched
    // off so that it does not keep firing.
    if (wl_display_read_events(display_) != 0 || wl_display_dispatch_pending(display_) < 0) {
        notifier_->setEnabled(false);
        setState(State::unsupported);
    }
}

void WlrootsApplicationFocus::publish() {
    Window focused;
    std::vector<Window> windows;
    for (const auto& toplevel : toplevels_) {
        if (!toplevel->complete)
            continue;
        // An app id that cleaning rejects leaves the window without ids: it is missing from the
        // list, but can still be reported as focused with its title.
        Window window{WindowIds::cleaned({toplevel->appId}), toplevel->title};
        // Copied, because the window may be moved into the list just below. If several are
        // activated, the last one counts.
        if (toplevel->activated)
            focused = window;
        if (!window.ids.empty())
            windows.push_back(std::move(window));
    }
    report(std::move(focused), std::move(windows));
}

}  // namespace corvantis
