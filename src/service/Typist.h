#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ChordTable.h"
#include "Rule.h"
#include "input/ModifierRoleBoard.h"
#include "input/UinputPoster.h"
#include "input/VirtualKeyboard.h"
#include "service/ServiceMessages.h"

namespace corvantis {

// Types what a rule's action types (an editing shortcut, the launcher, the overview, the desktop, a
// media key, the rule's own shortcut), on the reader thread right after the key that fired it was
// written out: it can never overtake that key, nor mix with the user's own typing, and nothing is
// typed that no physical key asked for. The program's actions that type stay silent. A second press
// of a one-shot action within 250 ms is a bounce and types nothing, as the program's guard has it.
// Reader thread only.
class Typist {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto bounceGuard = std::chrono::milliseconds(250);
    // How long a toggle press may wait for the program to ask for the input-switch chord.
    static constexpr auto switchCredit = std::chrono::seconds(3);

    Typist(std::shared_ptr<VirtualKeyboard> keyboard, std::shared_ptr<const ModifierRoleBoard> roles,
           const ChordBoard& chords);

    // Rule `index` of rule list `generation` fired with press number `press`.
    void fired(const Rule& rule, std::uint64_t generation, std::size_t index, std::uint64_t press,
               Clock::time_point now);
    // Types the input-switch chord for toggle press `press`, once, while it is fresh. False when
    // there is no such press or no chord.
    bool switchInput(std::uint64_t press, Clock::time_point now);

  private:
    const ChordTable& chords();
    bool bounced(std::uint64_t generation, std::size_t index, Clock::time_point now);
    void type(const KeyChord& chord);
    void typeMedia(std::int64_t key);

    UinputPoster poster_;
    const ChordBoard& board_;
    std::shared_ptr<const ChordTable> chords_;
    std::uint64_t chordsVersion_ = 0;

    std::uint64_t guardGeneration_ = 0;
    std::array<Clock::time_point, service::maxRules> lastTyped_{};

    struct Credit {
        std::uint64_t press = 0;
        Clock::time_point at{};
    };
    std::array<Credit, 8> credits_{};
    std::size_t nextCredit_ = 0;
};

}  // namespace corvantis
