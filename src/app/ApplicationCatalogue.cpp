/*
 * Matches windows against installed desktop entries, so that an application goes by the same id
 * whether it is open or only installed. The claim lookup feeds both the ids of a single window and
 * the list of choices, while names are looked up by entry id alone. Nothing is cached here: the
 * answers are worked out again on each call from the focus and installed-application objects,
 * which are held by reference and must outlive the catalogue.
 */
#include "ApplicationCatalogue.h"

#include <algorithm>

#include "ApplicationId.h"

namespace corvantis {
namespace {

// An empty window class is ruled out first, so an entry without one can be matched by its id only.
bool claims(const InstalledApplications::Entry& entry, const std::string& id) {
    return ApplicationId::same(entry.id, id) ||
           (!entry.windowClass.empty() && ApplicationId::same(entry.windowClass, id));
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::ranges::any_of(ids, [&](const std::string& known) { return ApplicationId::same(known, id); });
}

bool byName(const ApplicationCatalogue::Choice& a, const ApplicationCatalogue::Choice& b) {
    return a.name.localeAwareCompare(b.name) < 0;
}

}  // namespace

ApplicationCatalogue::ApplicationCatalogue(const ApplicationFocus& focus,
                                           const InstalledApplications& installed, QObject* parent)
    : QObject(parent), focus_(focus), installed_(installed) {}

// Ids form the outer loop, so an entry matching the first id beats an entry that stands earlier in
// the list but matches only the second. The result points into the installed list or is null; use
// it at once rather than keep it.
const InstalledApplications::Entry* ApplicationCatalogue::entryFor(
    const std::vector<std::string>& ids) const {
    // The window's own ids in their order: its desktop-file id, when it names one, decides.
    for (const std::string& id : ids) {
        const auto& entries = installed_.entries();
        const auto found =
            std::ranges::find_if(entries, [&](const auto& entry) { return claims(entry, id); });
        if (found != entries.end())
            return &*found;
    }
    return nullptr;
}

std::vector<std::string> ApplicationCatalogue::idsOf(const ApplicationFocus::Window& window) const {
    std::vector<std::string> ids;
    // The entry's id goes in front even when the window matched by class. With window ids
    // {"editor"} and an entry "org.example.Code" of class "editor", the result is
    // {"org.example.Code", "editor"}, provided the two do not count as the same id.
    if (const auto* entry = entryFor(window.ids))
        ids.push_back(entry->id);
    for (const std::string& id : window.ids) {
        if (!contains(ids, id))
            ids.push_back(id);
    }
    return ids;
}

std::vector<ApplicationCatalogue::Choice> ApplicationCatalogue::choices() const {
    std::vector<Choice> open;
    for (const ApplicationFocus::Window& window : focus_.openWindows()) {
        // Without an id there is nothing a rule could store, and front() below needs at least one.
        if (window.ids.empty())
            continue;
        Choice choice;
        if (const auto* entry = entryFor(window.ids)) {
            choice = {entry->id, QString::fromStdString(entry->name), QString::fromStdString(entry->icon),
                      true};
        } else {
            const QString title = QString::fromStdString(window.title);
            const QString id = QString::fromStdString(window.ids.front());
            choice = {
                window.ids.front(), title.isEmpty() ? id : id + QStringLiteral(" · ") + title, {}, true};
        }
        // Several windows of one application give one choice. For windows without an entry, the
        // first one listed supplies the title shown.
        const bool known =
            std::ranges::any_of(open, [&](const Choice& c) { return ApplicationId::same(c.id, choice.id); });
        if (!known)
            open.push_back(std::move(choice));
    }
    std::ranges::sort(open, byName);

    std::vector<Choice> all = open;
    // Installed entries are checked against the open choices only, and keep the order of the
    // installed list.
    for (const InstalledApplications::Entry& entry : installed_.entries()) {
        const bool shown =
            std::ranges::any_of(open, [&](const Choice& c) { return ApplicationId::same(c.id, entry.id); });
        if (!shown)
            all.push_back(
                {entry.id, QString::fromStdString(entry.name), QString::fromStdString(entry.icon), false});
    }
    return all;
}

QString ApplicationCatalogue::nameOf(const std::string& id) const {
    const auto& entries = installed_.entries();
    const auto found =
        std::ranges::find_if(entries, [&](const auto& entry) { return ApplicationId::same(entry.id, id); });
    return found == entries.end() || found->name.empty() ? QString::fromStdString(id)
                                                         : QString::fromStdString(found->name);
}

}  // namespace corvantis
