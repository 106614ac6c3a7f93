/*
 * Drives GNOME Shell's input sources from outside by reading its settings through the gsettings
 * command and pressing its switching shortcut. The printed values are reduced to their quoted
 * strings, which are paired into identifiers such as "xkb:us". select() uses the recent list to
 * predict what one press will do, presses only if that is the wanted source, then polls the same
 * list for the result. It blocks the calling thread while it waits.
 */
#include "inputsources/GnomeInputSourceBackend.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <regex>
#include <thread>

#include "inputsources/IbusBus.h"
#include "inputsources/IbusHangulMode.h"

namespace corvantis {
namespace {

const char* const sourcesSchema = "org.gnome.desktop.input-sources";
const char* const keybindingsSchema = "org.gnome.desktop.wm.keybindings";
const char* const hangulSource = "ibus:hangul";
constexpr auto settlePoll = std::chrono::milliseconds(50);

// Single-quoted GVariant strings, in order; GSettings escapes a quote inside as \'.
std::vector<std::string> quoted(const std::string& printed) {
    // Between the quotes comes either a plain character or a backslash with the character after
    // it, so an escaped quote does not end the string. The backslash stays in the captured text.
    static const std::regex string(R"('((?:[^'\\]|\\.)*)')");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), string); it != std::sregex_iterator();
         ++it) {
        found.push_back((*it)[1].str());
    }
    return found;
}

// "English (US)" for "xkb:us", "hangul" for "ibus:hangul": good enough for a picker that also shows
// what the desktop's own settings call them.
std::string displayName(const std::string& id) {
    // An id without a colon gives npos, and npos + 1 wraps to 0, so type and name both become the
    // whole id. "xkb:de" is shown as "Keyboard layout de".
    const auto colon = id.find(':');
    const std::string type = id.substr(0, colon);
    const std::string name = id.substr(colon + 1);
    if (type == "xkb") {
        return name == "us" ? "English (US)" : "Keyboard layout " + name;
    }
    return name == "hangul" ? "Korean (Hangul)" : name;
}

}  // namespace

GnomeInputSourceBackend::GnomeInputSourceBackend(ShortcutPresser press, InputSourceCommandRunner run,
                                                 std::chrono::milliseconds settleLimit)
    : press_(std::move(press)), run_(std::move(run)), settleLimit_(settleLimit) {}

bool GnomeInputSourceBackend::running() {
    // The variable may hold several names: "ubuntu:GNOME" splits into two entries and the second
    // matches. Whole entries are compared, not parts of them.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

std::vector<std::string> GnomeInputSourceBackend::parseSources(const std::string& printed) {
    const std::vector<std::string> strings = quoted(printed);
    std::vector<std::string> ids;
    // "[('xkb', 'us'), ('ibus', 'hangul')]" yields four strings; i = 0 gives "xkb:us" and i = 2
    // gives "ibus:hangul". A last string without a partner is dropped, and an empty list yields
    // nothing.
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
        ids.push_back(strings[i] + ":" + strings[i + 1]);
    }
    return ids;
}

std::vector<std::string> GnomeInputSourceBackend::parseStrings(const std::string& printed) {
    return quoted(printed);
}

std::vector<std::string> GnomeInputSourceBackend::read(const char* schema, const char* key) const {
    const auto printed = run_("gsettings", {"get", schema, key});
    // A failed command and an empty setting look the same to the caller.
    return printed ? quoted(*printed) : std::vector<std::string>{};
}

std::vector<std::string> GnomeInputSourceBackend::mru() const {
    const auto printed = run_("gsettings", {"get", sourcesSchema, "mru-sources"});
    return printed ? parseSources(*printed) : std::vector<std::string>{};
}

std::vector<InputSourceInfo> GnomeInputSourceBackend::sources() {
    const auto printed = run_("gsettings", {"get", sourcesSchema, "sources"});
    std::vector<InputSourceInfo> listed;
    for (const std::string& id : printed ? parseSources(*printed) : std::vector<std::string>{}) {
        listed.push_back({id, displayName(id)});
    }
    return listed;
}

std::optional<std::string> GnomeInputSourceBackend::current() {
    const std::vector<std::string> recent = mru();
    if (!recent.empty()) {
        return recent.front();
    }
    // Before the first switch GNOME has no history yet: the first source is the one in use.
    const std::vector<InputSourceInfo> listed = sources();
    return listed.empty() ? std::nullopt : std::optional(listed.front().id);
}

bool GnomeInputSourceBackend::select(const std::string& id) {
    std::vector<std::string> recent = mru();
    // Without a history the configured order stands in for it, matching current(): the first
    // source is in use and the second is the one a press should reach.
    if (recent.empty()) {
        for (const InputSourceInfo& source : sources()) {
            recent.push_back(source.id);
        }
    }
    // Already current, so no press: it would switch away from the target.
    if (!recent.empty() && recent.front() == id) {
        return true;
    }
    // One press of the shortcut selects the previous source, and only that one.
    if (recent.size() < 2 || recent[1] != id) {
        // With recent sources "xkb:us", "ibus:hangul", "xkb:de", only "ibus:hangul" gets past this
        // point; "xkb:de" is third and refused.
        return false;
    }
    const std::vector<std::string> shortcuts = read(keybindingsSchema, "switch-input-source");
    // Only the first accelerator is pressed, as a second press could switch again.
    if (shortcuts.empty() || !press_(shortcuts.front())) {
        return false;
    }
    if (!settled(id)) {
        return false;
    }
    // GNOME Shell runs the source's engine on its own IBus daemon.
    return id != hangulSource || IbusHangulMode::enter(IbusBus(run_), run_);
}

bool GnomeInputSourceBackend::settled(const std::string& id) const {
    const auto deadline = std::chrono::steady_clock::now() + settleLimit_;
    // The list is read at least once, even with a limit of zero. With 1500 ms and a 50 ms pause
    // there are at most 30 reads, fewer as each one also runs a command.
    do {
        const std::vector<std::string> now = mru();
        if (!now.empty() && now.front() == id) {
            return true;
        }
        std::this_thread::sleep_for(settlePoll);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace corvantis
