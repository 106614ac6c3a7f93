/*
 * Turns each evdev event into at most one engine event while tracking the modifiers held down.
 * translate() tries the media table, then the key's modifier role, then the virtual key table;
 * modifierChange() handles keys with a role. It updates the per-role counts and the Caps Lock
 * state, from which flags() builds the bits each event carries.
 */
#include "input/KeyTranslator.h"

#include <utility>

#include "KeyEvents.h"
#include "Modifiers.h"
#include "input/KeyTranslation.h"

namespace corvantis {

KeyTranslator::KeyTranslator(std::shared_ptr<const ModifierRoleBoard> board) {
    followRoles(std::move(board));
}

void KeyTranslator::followRoles(std::shared_ptr<const ModifierRoleBoard> board) {
    board_ = std::move(board);
    roles_.reset();
    // The board's versions start at 1, so 0 makes the next roles() call load a map before it
    // dereferences the emptied roles_.
    rolesVersion_ = 0;
}

const ModifierRoleMap& KeyTranslator::roles() {
    if (!board_)
        return ModifierRoleMap::positional();
    // The version is read before the map: a publish in between stores a newer map under the older
    // number, and the next lookup just loads again.
    if (const auto version = board_->version(); version != rolesVersion_) {
        roles_ = board_->current();
        rolesVersion_ = version;
    }
    return *roles_;
}

std::uint64_t KeyTranslator::flags() const {
    std::uint64_t flags = capsLock_ ? Modifiers::capsLock : 0;
    for (std::size_t role = 0; role < held_.size(); ++role) {
        if (held_[role] > 0)
            flags |= ModifierRoles::heldFlags(static_cast<ModifierRole>(role));
    }
    return flags;
}

void KeyTranslator::releaseAll() {
    held_.fill(0);
    pressedAs_.fill(ModifierRole::none);
}

std::optional<KeyboardEvent> KeyTranslator::translate(unsigned evdevCode, int value) {
    if (auto mediaType = KeyTranslation::mediaTypeFromEvdev(evdevCode)) {
        return KeyEvents::media(*mediaType, value != 0, value == 2, flags());
    }
    // A key pressed as left Control and released after a layout change still lowers the left
    // Control count, which would otherwise stay at 1.
    const ModifierRole role = evdevCode < pressedAs_.size() && pressedAs_[evdevCode] != ModifierRole::none
                                  ? pressedAs_[evdevCode]
                                  : roles().role(evdevCode);
    if (role != ModifierRole::none)
        return modifierChange(evdevCode, role, value);
    auto virtualKey = KeyTranslation::virtualKeyFromEvdev(evdevCode);
    if (!virtualKey)
        return std::nullopt;

    KeyboardEvent event;
    event.type = value == 0 ? KeyboardEvent::keyUp : KeyboardEvent::keyDown;
    event.keycode = *virtualKey;
    event.autorepeat = value == 2 ? 1 : 0;
    event.flags = flags();
    return event;
}

// The event names the modifier the layout makes the key (Caps Lock working as Control reports left
// Control), since the flags' device bit and the key code must agree for the router to tell a
// modifier's press from its release.
std::optional<KeyboardEvent> KeyTranslator::modifierChange(unsigned evdevCode, ModifierRole role, int value) {
    if (value == 2)
        return std::nullopt;
    if (role == ModifierRole::capsLock) {
        // The lock flips on the press; its release changes nothing.
        if (value == 0)
            return std::nullopt;
        capsLock_ = !capsLock_;
    } else if (value == 1) {
        ++held_[static_cast<std::size_t>(role)];
        if (evdevCode < pressedAs_.size())
            pressedAs_[evdevCode] = role;
    } else {
        // A release after releaseAll() finds 0 and leaves it; at -1 the next press would only
        // reach 0 and flags() would miss it.
        if (int& count = held_[static_cast<std::size_t>(role)]; count > 0)
            --count;
        if (evdevCode < pressedAs_.size())
            pressedAs_[evdevCode] = ModifierRole::none;
    }
    KeyboardEvent event;
    event.type = KeyboardEvent::flagsChanged;
    event.keycode = ModifierRoles::virtualKey(role);
    // Taken after the state changed, so a press already carries its own bits; with two keys held
    // in one role, the first release still does.
    event.flags = flags();
    return event;
}

}  // namespace corvantis
