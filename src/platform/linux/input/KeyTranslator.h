#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "KeyboardEvent.h"
#include "input/ModifierRoleBoard.h"
#include "input/ModifierRoleMap.h"

namespace corvantis {

// Turns evdev key events into the events the engine routes, keeping the modifier and Caps Lock state
// the flags are made from. Which keys are modifiers follows the roles published on the board (the
// session's layout); key codes of other keys stay positional. Modifier keys held on several keyboards
// at once count once each. Allocates nothing.
class KeyTranslator {
  public:
    // Without a board, every key keeps its positional role.
    explicit KeyTranslator(std::shared_ptr<const ModifierRoleBoard> board = nullptr);

    // Follows the roles published on `board` from the next event on.
    void followRoles(std::shared_ptr<const ModifierRoleBoard> board);

    // value: 0 release, 1 press, 2 auto-repeat. Nothing for keys without a virtual key or media type,
    // and for repeats of modifier and lock keys.
    std::optional<KeyboardEvent> translate(unsigned evdevCode, int value);

    // Lock state as the desktop reports it (the Caps Lock LED).
    void setCapsLock(bool on) { capsLock_ = on; }
    bool capsLock() const { return capsLock_; }
    // Flags of the held modifiers and the Caps Lock state.
    std::uint64_t flags() const;
    // Forgets every held modifier (the lock state stays).
    void releaseAll();

  private:
    const ModifierRoleMap& roles();
    std::optional<KeyboardEvent> modifierChange(unsigned evdevCode, ModifierRole role, int value);

    std::shared_ptr<const ModifierRoleBoard> board_;
    std::shared_ptr<const ModifierRoleMap> roles_;
    std::uint64_t rolesVersion_ = 0;
    // Keys held per role, and the role each held key went down as: a key keeps the role it was
    // pressed with until its release, even when the layout changes meanwhile.
    std::array<int, modifierRoleCount> held_{};
    std::array<ModifierRole, ModifierRoleMap::codeCount> pressedAs_{};
    bool capsLock_ = false;
};

}  // namespace corvantis
