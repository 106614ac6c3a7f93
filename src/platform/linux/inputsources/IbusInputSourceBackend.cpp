/*
 * Asks IBus for its state by running the `ibus` command and parsing the printed text, and switches
 * engines over IBus's bus. Nothing is cached, so each query runs the command afresh; the runner is
 * the only state, and the bus helpers are handed the same one. Listing joins two outputs, the
 * enabled engine ids and the long names. A command that gives no output to parse ends in an empty
 * list or nullopt, and nothing here catches what the runner throws.
 */
#include "inputsources/IbusInputSourceBackend.h"

#include <map>
#include <sstream>

#include "inputsources/IbusBus.h"
#include "inputsources/IbusHangulMode.h"

namespace corvantis {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        // Blank text must leave here: `substr` throws std::out_of_range when its start is npos.
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The strings of a printed string array, "['xkb:us::eng', 'hangul']" (or "@as []" when empty).
std::vector<std::string> stringArray(const std::string& printed) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at < printed.size(); ++at) {
        const char quote = printed[at];
        if (quote != '\'' && quote != '"') {
            continue;
        }
        std::string item;
        // Only the quote that opened the string closes it, so "it's" in double quotes is read
        // whole. `at` ends on the closing quote, which the outer loop then steps over.
        for (++at; at < printed.size() && printed[at] != quote; ++at) {
            // The backslash is dropped and the next character kept, so an escaped quote does not
            // end the string.
            if (printed[at] == '\\' && at + 1 < printed.size()) {
                ++at;
            }
            item += printed[at];
        }
        items.push_back(item);
    }
    return items;
}

// "preload-engines: [...]" among the "key: value" lines of `ibus read-config`.
std::vector<std::string> preloadEngines(const std::string& config) {
    std::istringstream lines(config);
    const std::string key = "preload-engines:";
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.starts_with(key)) {
            return stringArray(line.substr(key.size()));
        }
    }
    // No such line gives the same empty list as an empty array.
    return {};
}

// The "  name - long name" lines of `ibus list-engine`; the "language: ..." headers are skipped.
std::map<std::string, std::string> engineNames(const std::string& listing) {
    std::map<std::string, std::string> names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // Indentation is what tells an engine from a header, so it is tested before trimming
        // removes it.
        if (line.empty() || (line[0] != ' ' && line[0] != '\t')) {
            continue;
        }
        line = trimmed(line);
        // The first " - " splits the line: "a - b - c" gives the id "a" and the name "b - c".
        const auto dash = line.find(" - ");
        if (dash != std::string::npos && dash > 0) {
            const std::string longName = trimmed(line.substr(dash + 3));
            if (!longName.empty()) {
                // `emplace` keeps the first name when an id is listed twice.
                names.emplace(line.substr(0, dash), longName);
            }
        }
    }
    return names;
}

}  // namespace

IbusInputSourceBackend::IbusInputSourceBackend() : IbusInputSourceBackend(runInputSourceCommand) {}

IbusInputSourceBackend::IbusInputSourceBackend(InputSourceCommandRunner run) : run_(std::move(run)) {}

bool IbusInputSourceBackend::running() {
    return IbusBus::address(run_).has_value();
}

std::vector<InputSourceInfo> IbusInputSourceBackend::sources() {
    const auto config = ibus({"read-config"});
    const auto listing = ibus({"list-engine"});
    if (!config || !listing) {
        return {};
    }
    const auto names = engineNames(*listing);
    std::vector<InputSourceInfo> enabled;
    // Walking the enabled list rather than the map keeps the user's order; the map would sort by
    // id.
    for (const std::string& engine : preloadEngines(*config)) {
        if (const auto name = names.find(engine); name != names.end()) {
            enabled.push_back({engine, name->second});
        }
    }
    return enabled;
}

std::optional<std::string> IbusInputSourceBackend::current() {
    const auto engine = ibus({"engine"});
    if (!engine || trimmed(*engine).empty()) {
        return std::nullopt;
    }
    return trimmed(*engine);
}

bool IbusInputSourceBackend::select(const std::string& id) {
    const IbusBus bus(run_);
    if (!bus.setGlobalEngine(id)) {
        return false;
    }
    // False can also mean that the engine was switched but Hangul mode was not reached, so it does
    // not prove the old source is still active.
    return id != IbusHangulMode::kEngine || IbusHangulMode::enter(bus, run_);
}

std::optional<std::string> IbusInputSourceBackend::ibus(const std::vector<std::string>& arguments) const {
    return run_("ibus", arguments);
}

}  // namespace corvantis
