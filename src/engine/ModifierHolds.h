#pragma once

#include <cstdint>
#include <optional>

namespace corvantis {

// The tracked modifier keys currently held, each marked once its hold became a chord (something
// else was pressed or changed while it was down). A key released without becoming a chord is a tap.
class ModifierHolds {
  public:
    enum class Release : std::uint8_t { notHeld, chord, tap };

    // The device-dependent flag bit that tells this modifier key from its twin on the other side;
    // nothing for keys that are not tracked (Caps Lock and Fn among them).
    static std::optional<std::uint64_t> deviceBit(std::int64_t keycode);

    // Any key or media key went down: every hold becomes a chord.
    void chordAll() { chorded_ = held_; }
    // Some modifier changed: every hold but that key's becomes a chord.
    void chordAllBut(std::int64_t keycode);
    // A tracked key went down; a key already held keeps its mark.
    void press(std::int64_t keycode);
    // A tracked key went up.
    Release release(std::int64_t keycode);
    // A tracked key is no longer held, and its release was never seen (its keyboard went away).
    void forget(std::int64_t keycode);

    // Something the desktop never saw happened inside every hold: their releases need a neutral key
    // in front, or the desktop takes them for lone taps.
    void maskAll() { masked_ |= held_; }
    bool isMasked(std::int64_t keycode) const;

    bool isHeld(std::int64_t keycode) const;
    bool empty() const { return held_ == 0; }
    void clear() { held_ = chorded_ = masked_ = 0; }

  private:
    std::uint8_t held_ = 0;
    std::uint8_t chorded_ = 0;
    std::uint8_t masked_ = 0;
};

}  // namespace corvantis
