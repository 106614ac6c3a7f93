#include "input/UinputPoster.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "Modifiers.h"
#include "input/KeyTranslation.h"

namespace corvantis {
namespace {

struct ModifierGroup {
    std::uint64_t flag;
    ModifierRole leftRole;
    ModifierRole rightRole;
    // The device bit that asks for the right-hand key.
    std::uint64_t rightDeviceBit;
};

constexpr std::array kGroups{
    ModifierGroup{Modifiers::shift, ModifierRole::leftShift, ModifierRole::rightShift, 0x4},
    ModifierGroup{Modifiers::control, ModifierRole::leftControl, ModifierRole::rightControl, 0x2000},
    ModifierGroup{Modifiers::option, ModifierRole::leftOption, ModifierRole::rightOption, 0x40},
    ModifierGroup{Modifiers::command, ModifierRole::leftCommand, ModifierRole::rightCommand, 0x10},
};

// The keys a layout can make a modifier of; the first with a role is where it is posted.
constexpr std::array kModifierCapableKeys{
    KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTALT,
    KEY_RIGHTALT, KEY_LEFTMETA,  KEY_RIGHTMETA, KEY_CAPSLOCK,   KEY_COMPOSE,
};

// The key that carries ROLE in the session's layout: the key named for it when it still does,
// else another key the layout moved it to, else the key named for it (a layout with no such key
// at all still gets something the desktop may understand).
unsigned keyFor(ModifierRole role, const ModifierRoleMap& layout) {
    const auto& positional = ModifierRoleMap::positional();
    unsigned named = KEY_RESERVED;
    for (unsigned key : kModifierCapableKeys) {
        if (positional.role(key) == role) {
            named = key;
            break;
        }
    }
    if (named != KEY_RESERVED && layout.role(named) == role)
        return named;
    for (unsigned key : kModifierCapableKeys) {
        if (layout.role(key) == role)
            return key;
    }
    return named;
}

struct ResolvedGroup {
    const ModifierGroup* group;
    unsigned left;
    unsigned right;
};

}  // namespace

UinputPoster::UinputPoster(std::shared_ptr<VirtualKeyboard> keyboard,
                           std::shared_ptr<const ModifierRoleBoard> roles)
    : keyboard_(std::move(keyboard)), roles_(std::move(roles)) {}

bool UinputPoster::postKey(std::int64_t keycode, bool down, std::uint64_t flags) {
    auto evdev = KeyTranslation::evdevFromVirtualKey(keycode);
    if (!evdev)
        return false;
    // A modifier posted on its own (a bare Super tap) goes where the layout put its role too.
    const auto ownRole = ModifierRoleMap::positional().role(*evdev);
    if (ownRole != ModifierRole::none && ownRole != ModifierRole::capsLock &&
        ownRole != ModifierRole::function)
        evdev = keyFor(ownRole, layout());
    return postWithModifiers(*evdev, down ? 1 : 0, flags);
}

// The map is loaded again only after the board's version moved, as the tap's reader does.
const ModifierRoleMap& UinputPoster::layout() {
    if (roles_ && roles_->version() != layoutVersion_) {
        layoutVersion_ = roles_->version();
        layout_ = roles_->current();
    }
    return layout_ ? *layout_ : ModifierRoleMap::positional();
}

bool UinputPoster::postMedia(std::int64_t data1) {
    const auto state = (data1 >> 8) & 0xFF;
    if (state != 0x0A && state != 0x0B)
        return false;
    const auto evdev = KeyTranslation::evdevFromMediaType((data1 >> 16) & 0xFFFF);
    // Media keys carry no modifiers.
    return evdev && postWithModifiers(*evdev, state == 0x0A ? 1 : 0, 0);
}

bool UinputPoster::postWithModifiers(unsigned evdevCode, int value, std::uint64_t flags) {
    if (!keyboard_->open())
        return false;

    // The release of a key whose press set the modifiers up ends the chord: key up, then the
    // modifiers go back as they were. Ctrl goes up only after C does, as when a person types it.
    if (value == 0 && pendingKey_ == evdevCode) {
        const bool posted = keyboard_->key(evdevCode, 0) && keyboard_->sync();
        restorePending();
        return posted;
    }
    restorePending();

    const auto& roles = layout();
    Restore changes;  // what the key needs: (modifier, value) pairs
    for (const auto& group : kGroups) {
        if (roles.role(evdevCode) == group.leftRole || roles.role(evdevCode) == group.rightRole)
            continue;
        const bool wanted = (flags & group.flag) != 0;
        bool anyDown = false;
        // Whatever key the user holds with this role counts, wherever the layout put it.
        for (unsigned key : kModifierCapableKeys) {
            const auto role = roles.role(key);
            if ((role != group.leftRole && role != group.rightRole) || !keyboard_->isDown(key))
                continue;
            anyDown = true;
            if (!wanted)
                changes.emplace_back(key, 0);
        }
        if (wanted && !anyDown) {
            const auto role = (flags & group.rightDeviceBit) ? group.rightRole : group.leftRole;
            changes.emplace_back(keyFor(role, roles), 1);
        }
    }
    // A held modifier let go with nothing pressed inside it would read as its own tap (Super opens
    // the overview): the neutral key goes inside it first.
    if (std::any_of(changes.begin(), changes.end(), [](const auto& change) { return change.second == 0; }))
        keyboard_->tapNeutralKey();
    Restore restore;
    for (const auto& [key, value] : changes) {
        if (keyboard_->key(key, value))
            restore.emplace_back(key, value == 0 ? 1 : 0);
    }
    // Separate frames, so the desktop has the modifiers in place before it sees the key.
    if (!restore.empty())
        keyboard_->sync();
    const bool posted = keyboard_->key(evdevCode, value) && keyboard_->sync();
    pending_ = std::move(restore);
    pendingKey_ = value == 1 ? evdevCode : noKey;
    if (value != 1)
        restorePending();
    return posted;
}

void UinputPoster::restorePending() {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        keyboard_->key(it->first, it->second);
    if (!pending_.empty())
        keyboard_->sync();
    pending_.clear();
    pendingKey_ = noKey;
}

}  // namespace corvantis
