/*
 * Turns a fired rule into key strokes on the virtual keyboard. A repeating action or a bounce ends
 * early; otherwise a chord from the current table, a media key or the rule's own output is posted
 * at once. An input toggle only leaves a credit, which switchInput() later redeems by typing the
 * switch chord.
 */
#include "Typist.h"

#include <utility>

#include "KeyVocabulary.h"

namespace corvantis {
namespace {

constexpr std::int64_t mediaKeyDown = 0x0A00;
constexpr std::int64_t mediaKeyUp = 0x0B00;

}  // namespace

Typist::Typist(std::shared_ptr<VirtualKeyboard> keyboard, std::shared_ptr<const ModifierRoleBoard> roles,
               const ChordBoard& chords)
    : poster_(std::move(keyboard), std::move(roles)), board_(chords) {}

// Fetches the table again only when the board's version has moved. chords_ shares ownership, so
// the returned reference holds until a later call replaces the table.
const ChordTable& Typist::chords() {
    if (board_.version() != chordsVersion_) {
        chordsVersion_ = board_.version();
        chords_ = board_.current();
    }
    return *chords_;
}

// Indexed by the rule's place in its list; a new list starts with no press remembered.
bool Typist::bounced(std::uint64_t generation, std::size_t index, Clock::time_point now) {
    if (generation != guardGeneration_) {
        guardGeneration_ = generation;
        lastTyped_.fill(Clock::time_point{});
    }
    // There is no slot to remember this rule in, so it counts as a bounce.
    if (index >= lastTyped_.size())
        return true;
    // The time is stored even for a bounce: presses at 0, 200 and 400 ms type once, as each is
    // measured from the one before.
    const Clock::time_point last = std::exchange(lastTyped_[index], now);
    return last != Clock::time_point{} && now - last < bounceGuard;
}

void Typist::fired(const Rule& rule, std::uint64_t generation, std::size_t index, std::uint64_t press,
                   Clock::time_point now) {
    const Action action = rule.action;
    if (action.repeats() || bounced(generation, index, now))
        return;
    switch (action) {
        case Action::copy:
        case Action::paste:
        case Action::cut:
        case Action::undo:
        case Action::redo:
        case Action::selectAll:
        case Action::spotlight:
        case Action::missionControl:
        case Action::showDesktop:
            if (const auto& chord = chords().actions[action])
                type(*chord);
            return;
        case Action::playPause:
            typeMedia(MediaKey::playPause);
            return;
        case Action::nextTrack:
            typeMedia(MediaKey::next);
            return;
        case Action::previousTrack:
            typeMedia(MediaKey::previous);
            return;
        case Action::shortcut:
            if (rule.output && rule.output->kind == Trigger::Kind::key)
                type(KeyChord{rule.output->code, rule.output->modifiers});
            return;
        case Action::inputToggle:
            // The eight slots form a ring: a ninth toggle overwrites the oldest credit.
            credits_[nextCredit_] = Credit{press, now};
            nextCredit_ = (nextCredit_ + 1) % credits_.size();
            return;
        // The program carries these out itself.
        case Action::brightnessUp:
        case Action::brightnessDown:
        case Action::volumeUp:
        case Action::volumeDown:
        case Action::mute:
        case Action::screenshotFull:
        case Action::screenshotArea:
            return;
    }
}

bool Typist::switchInput(std::uint64_t press, Clock::time_point now) {
    for (auto& credit : credits_) {
        // Empty slots hold press 0, so a request for press 0 must not match them.
        if (credit.press != press || press == 0 || now - credit.at > switchCredit)
            continue;
        // Spent before the chord is looked up, so one press is answered once, even when there is
        // no chord.
        credit = Credit{};
        const auto& chord = chords().inputSwitch;
        if (!chord)
            return false;
        type(*chord);
        return true;
    }
    return false;
}

// Down and up in one go: nothing the user does meanwhile can come between them.
void Typist::type(const KeyChord& chord) {
    poster_.postKey(chord.code, true, chord.flags);
    poster_.postKey(chord.code, false, chord.flags);
}

void Typist::typeMedia(std::int64_t key) {
    // The key sits above the low 16 bits, the state within them: key 1 gives 65536 + 2560 = 68096
    // for down and 65536 + 2816 = 68352 for up.
    poster_.postMedia(key * 65536 + mediaKeyDown);
    poster_.postMedia(key * 65536 + mediaKeyUp);
}

}  // namespace corvantis
