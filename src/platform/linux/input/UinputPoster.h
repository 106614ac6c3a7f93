#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "EventPoster.h"
#include "input/ModifierRoleBoard.h"
#include "input/VirtualKeyboard.h"

namespace corvantis {

// Posts keys and media keys on the shared virtual keyboard (opening it if the tap has not). The tap
// never grabs that device, so nothing posted here comes back through the tap: on this platform that
// is what the injection marker stands for.
//
// The flags of a posted key replace the modifiers held on the virtual keyboard: held modifiers the
// flags lack are released around the key and restored after, missing ones are pressed around it (the
// right-hand key when the flags carry its device bit). They stay so until that key's release is
// posted, so a shortcut reads Ctrl down, C down, C up, Ctrl up. A modifier key posted with its own
// flag, such as Left Command with the Command flag, is just that key: a bare Super tap.
//
// Modifiers are posted on the keys the session's layout gives their role, so with Caps Lock and
// Control swapped a Control shortcut is written with the Caps Lock key, which the desktop reads as
// Control; without a layout, every modifier is where its name says.
class UinputPoster : public EventPoster {
  public:
    explicit UinputPoster(std::shared_ptr<VirtualKeyboard> keyboard,
                          std::shared_ptr<const ModifierRoleBoard> roles = nullptr);

    bool postKey(std::int64_t keycode, bool down, std::uint64_t flags) override;
    bool postMedia(std::int64_t data1) override;

  private:
    using Restore = std::vector<std::pair<unsigned, int>>;
    static constexpr unsigned noKey = ~0u;

    bool postWithModifiers(unsigned evdevCode, int value, std::uint64_t flags);
    // The session's modifier roles, as last published on the board.
    const ModifierRoleMap& layout();
    // Puts the modifiers back as they were before the pending key's press.
    void restorePending();

    Restore pending_;
    unsigned pendingKey_ = noKey;

    std::shared_ptr<VirtualKeyboard> keyboard_;
    std::shared_ptr<const ModifierRoleBoard> roles_;
    std::shared_ptr<const ModifierRoleMap> layout_;
    std::uint64_t layoutVersion_ = 0;
};

}  // namespace corvantis
