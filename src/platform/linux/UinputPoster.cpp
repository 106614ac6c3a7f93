#include "UinputPoster.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "KeyTranslation.h"
#include "Modifiers.h"

namespace corvantis {
namespace {

struct ModifierGroup {
    std::uint64_t flag;
    unsigned left;
    unsigned right;
    // The device bit that asks for the right-hand key.
    std::uint64_t rightDeviceBit;
};

constexpr std::array kGroups{
    ModifierGroup{Modifiers::shift, KEY_LEFTSHIFT, KEY_RIGHTSHIFT, 0x4},
    ModifierGroup{Modifiers::control, KEY_LEFTCTRL, KEY_RIGHTCTRL, 0x2000},
    ModifierGroup{Modifiers::option, KEY_LEFTALT, KEY_RIGHTALT, 0x40},
    ModifierGroup{Modifiers::command, KEY_LEFTMETA, KEY_RIGHTMETA, 0x10},
};

}  // namespace

UinputPoster::UinputPoster(std::shared_ptr<VirtualKeyboard> keyboard) : keyboard_(std::move(keyboard)) {}

bool UinputPoster::postKey(std::int64_t keycode, bool down, std::uint64_t flags) {
    const auto evdev = KeyTranslation::evdevFromVirtualKey(keycode);
    return evdev && postWithModifiers(*evdev, down ? 1 : 0, flags);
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
    auto guard = keyboard_->lock();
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

    Restore changes;  // what the key needs: (modifier, value) pairs
    for (const auto& group : kGroups) {
        if (evdevCode == group.left || evdevCode == group.right)
            continue;
        const bool wanted = (flags & group.flag) != 0;
        const bool anyDown = keyboard_->isDown(group.left) || keyboard_->isDown(group.right);
        if (!wanted) {
            for (unsigned key : {group.left, group.right}) {
                if (keyboard_->isDown(key))
                    changes.emplace_back(key, 0);
            }
        } else if (!anyDown) {
            changes.emplace_back((flags & group.rightDeviceBit) ? group.right : group.left, 1);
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
