/*
 * Sends each key down one of three paths: media key, modifier or Caps Lock, or ordinary key; a
 * code with no mapping yields nothing. Only the modifier path changes the held counts and the
 * lock, from which every path takes its flags, so events must arrive in the order they happened.
 */
#include "KeyTranslator.h"

#include "KeyEvents.h"
#include "KeyTranslation.h"
#include "KeyVocabulary.h"
#include "Modifiers.h"

namespace corvantis {

std::uint64_t KeyTranslator::flags() const {
    std::uint64_t flags = capsLock_ ? Modifiers::capsLock : 0;
    for (const auto& [virtualKey, count] : held_) {
        if (count > 0)
            flags |= KeyTranslation::modifierFlags(virtualKey);
    }
    return flags;
}

std::optional<KeyboardEvent> KeyTranslator::translate(unsigned evdevCode, int value) {
    if (auto mediaType = KeyTranslation::mediaTypeFromEvdev(evdevCode)) {
        return KeyEvents::media(*mediaType, value != 0, value == 2, flags());
    }
    auto virtualKey = KeyTranslation::virtualKeyFromEvdev(evdevCode);
    if (!virtualKey)
        return std::nullopt;
    if (*virtualKey == KeyCode::capsLock || KeyTranslation::modifierFlags(*virtualKey) != 0)
        return modifierChange(*virtualKey, value);

    KeyboardEvent event;
    event.type = value == 0 ? KeyboardEvent::keyUp : KeyboardEvent::keyDown;
    event.keycode = *virtualKey;
    event.autorepeat = value == 2 ? 1 : 0;
    event.flags = flags();
    return event;
}

std::optional<KeyboardEvent> KeyTranslator::modifierChange(std::int64_t virtualKey, int value) {
    if (value == 2)
        return std::nullopt;
    if (virtualKey == KeyCode::capsLock) {
        // The lock flips on the press; its release changes nothing.
        if (value == 0)
            return std::nullopt;
        capsLock_ = !capsLock_;
    } else if (value == 1) {
        // Shift held on two keyboards counts 2: the first release leaves 1 and the flag stays, the
        // second erases the entry. A release with no entry, as after releaseAll(), changes no
        // count.
        ++held_[virtualKey];
    } else if (auto it = held_.find(virtualKey); it != held_.end() && --it->second <= 0) {
        held_.erase(it);
    }
    KeyboardEvent event;
    event.type = KeyboardEvent::flagsChanged;
    event.keycode = virtualKey;
    // Read after the update, so a modifier's press already carries its own flag.
    event.flags = flags();
    return event;
}

}  // namespace corvantis
