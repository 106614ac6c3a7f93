/*
 * Forwards each request to the first backend that reports itself running and translates
 * identifiers on the way. Identifiers going out to the caller pass through aliasOf(); one coming
 * in to select() is expanded by frameworkIds() and matched against what the backend lists. No
 * choice of backend is stored, so two calls in a row may reach different frameworks if one starts
 * or stops between them.
 */
#include "inputsources/DesktopInputSources.h"

#include <algorithm>

#include "inputsources/Fcitx5InputSourceBackend.h"
#include "inputsources/IbusInputSourceBackend.h"
#include "inputsources/InputSourceAliases.h"
#include "inputsources/KdeInputSourceBackend.h"

namespace corvantis {

namespace {

std::vector<std::unique_ptr<InputSourceBackend>> desktopBackends(
    GnomeInputSourceBackend::ShortcutPresser pressShortcut) {
    // The order of the list is the order of preference, as runningBackend() stops at the first
    // match.
    std::vector<std::unique_ptr<InputSourceBackend>> backends;
    // GNOME Shell runs IBus under its own sources: asking IBus there would switch behind its back.
    backends.push_back(std::make_unique<GnomeInputSourceBackend>(std::move(pressShortcut)));
    backends.push_back(std::make_unique<Fcitx5InputSourceBackend>());
    backends.push_back(std::make_unique<IbusInputSourceBackend>());
    backends.push_back(std::make_unique<KdeInputSourceBackend>());
    return backends;
}

}  // namespace

DesktopInputSources::DesktopInputSources(GnomeInputSourceBackend::ShortcutPresser pressShortcut)
    : DesktopInputSources(desktopBackends(std::move(pressShortcut))) {}

DesktopInputSources::DesktopInputSources(std::vector<std::unique_ptr<InputSourceBackend>> backends)
    : backends_(std::move(backends)) {}

DesktopInputSources::~DesktopInputSources() = default;

std::vector<InputSourceInfo> DesktopInputSources::sources() {
    InputSourceBackend* backend = runningBackend();
    if (backend == nullptr) {
        return {};
    }
    std::vector<InputSourceInfo> shown = backend->sources();
    for (InputSourceInfo& source : shown) {
        source.id = InputSourceAliases::aliasOf(source.id);
    }
    return shown;
}

std::optional<std::string> DesktopInputSources::current() {
    InputSourceBackend* backend = runningBackend();
    if (backend == nullptr) {
        return std::nullopt;
    }
    const auto id = backend->current();
    // Only a real identifier goes through the aliases; a backend without a current source stays
    // nullopt.
    return id ? std::optional(InputSourceAliases::aliasOf(*id)) : std::nullopt;
}

bool DesktopInputSources::select(const std::string& id) {
    InputSourceBackend* backend = runningBackend();
    if (backend == nullptr || id.empty()) {
        return false;
    }
    // An alias stands for one identifier per framework: take the one this framework lists.
    const std::vector<std::string> candidates = InputSourceAliases::frameworkIds(id);
    // These are the backend's own identifiers, not the aliased ones this class's sources()
    // returns, so they compare directly with the candidates.
    const std::vector<InputSourceInfo> listed = backend->sources();
    const auto enabled = std::ranges::find_if(candidates, [&](const std::string& candidate) {
        return std::ranges::any_of(listed,
                                   [&](const InputSourceInfo& source) { return source.id == candidate; });
    });
    // With no candidate listed, the first is still handed over and the backend decides. front()
    // requires frameworkIds() to return at least one entry.
    return backend->select(enabled != candidates.end() ? *enabled : candidates.front());
}

// The pointer is borrowed: backends_ keeps ownership, so it is valid only while this object lives.
InputSourceBackend* DesktopInputSources::runningBackend() {
    const auto found =
        std::ranges::find_if(backends_, [](const auto& backend) { return backend->running(); });
    return found != backends_.end() ? found->get() : nullptr;
}

}  // namespace corvantis
