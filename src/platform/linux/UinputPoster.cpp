#include "UinputPoster.h"

#include <linux/input-event-codes.h>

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

    std::vector<std::pair<unsigned, int>> restore;
    for (const auto& group : kGroups) {
        if (evdevCode == group.left || evdevCode == group.right)
            continue;
        const bool wanted = (flags & group.flag) != 0;
        const bool anyDown = keyboard_->isDown(group.left) || keyboard_->isDown(group.right);
        if (!wanted) {
            for (unsigned key : {group.left, group.right}) {
                if (keyboard_->isDown(key) && keyboard_->key(key, 0))
                    restore.emplace_back(key, 1);
            }
        } else if (!anyDown) {
            const unsigned key = (flags & group.rightDeviceBit) ? group.right : group.left;
            if (keyboard_->key(key, 1))
                restore.emplace_back(key, 0);
        }
    }
    // Separate frames, so the desktop has the modifiers in place before it sees the key.
    if (!restore.empty())
        keyboard_->sync();
    const bool posted = keyboard_->key(evdevCode, value) && keyboard_->sync();
    for (auto it = restore.rbegin(); it != restore.rend(); ++it)
        keyboard_->key(it->first, it->second);
    if (!restore.empty())
        keyboard_->sync();
    return posted;
}

}  // namespace corvantis
