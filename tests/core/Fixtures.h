/*
 * Supplies test input: fixture files read byte for byte, and one configuration built in memory
 * with values chosen to expose fields lost on the way through encoding and decoding.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Configuration.h"

namespace corvantis::test {

inline std::filesystem::path fixturePath(const std::string& name) {
    return std::filesystem::path(CORVANTIS_TEST_DATA) / "config" / name;
}

inline std::string readBytes(const std::filesystem::path& file) {
    // Binary mode keeps line endings as stored, which byte comparisons rely on. A file that cannot
    // be opened gives an empty string, so a misspelt name looks like an empty document.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string fixture(const std::string& name) {
    return readBytes(fixturePath(name));
}

// Every field away from its default: several profiles, each trigger kind, rules with and without
// trigger and output, text beyond ASCII, and steps at their bounds.
inline Configuration richConfiguration() {
    using Kind = Trigger::Kind;
    Configuration config;
    Profile& everyday = config.profiles[0];

    Rule toggle;
    toggle.name = "Right Alt → 한/영";
    toggle.enabled = true;
    toggle.trigger = Trigger(Kind::rightOption, 61, 0);
    everyday.rules.push_back(toggle);

    Rule shortcut;
    // Quotes, a line break and a character beyond ASCII, all of which have to survive JSON
    // escaping.
    shortcut.name = "F1 sends \"⌘C\"\n";
    shortcut.action = Action::shortcut;
    shortcut.trigger = Trigger(Kind::key, 122, 0x800000);
    shortcut.output = Trigger(Kind::key, 8, 0x100000);
    shortcut.applications = {"org.gnome.TextEditor", "Firefox-esr"};
    everyday.rules.push_back(shortcut);

    Rule untriggered;
    untriggered.action = Action::screenshotArea;
    everyday.rules.push_back(untriggered);

    Profile work("Work");
    Rule media;
    media.enabled = true;
    media.action = Action::playPause;
    media.trigger = Trigger(Kind::media, 16, 0x40000);
    media.output = Trigger(Kind::modifier, 54, 0);
    work.rules.push_back(media);
    // Growing the list can invalidate the everyday reference, so its rules have to be added before
    // this.
    config.profiles.push_back(work);
    config.profiles.push_back(Profile(""));

    // The list holds a copy of work with the same id, so this selects the second profile.
    config.selectedProfile = work.id;
    config.settings.volumeStep = 0.1;
    config.settings.brightnessStep = 50;
    config.settings.englishSource = "org.example.us";
    config.settings.koreanSource = "hangul";
    config.settings.displayID = "DELL U2720Q #1";
    return config;
}

}  // namespace corvantis::test
