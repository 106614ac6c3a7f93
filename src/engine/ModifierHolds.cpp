/*
 * Tracks eight modifier keys in three one-byte masks (held, chorded, masked), where a key's place
 * in one table picks its bit in each. A press sets the held bit, later changes mark it as a chord,
 * and the release reads that mark before clearing all three bits. A caller that needs isMasked()
 * must therefore ask before release(), as KeyRouter does.
 */
#include "ModifierHolds.h"

#include <array>

#include "KeyVocabulary.h"

namespace corvantis {
namespace {

struct TrackedKey {
    std::int64_t keycode;
    std::uint64_t deviceBit;
};

// Eight entries fill the masks: a ninth would give 1 << 8 = 256, which narrows to 0 and reads as
// untracked.
constexpr std::array<TrackedKey, 8> kTrackedKeys{{
    {KeyCode::rightCommand, DeviceBit::rightCommand},
    {KeyCode::command, DeviceBit::leftCommand},
    {KeyCode::shift, DeviceBit::leftShift},
    {KeyCode::rightShift, DeviceBit::rightShift},
    {KeyCode::option, DeviceBit::leftOption},
    {KeyCode::rightOption, DeviceBit::rightOption},
    {KeyCode::control, DeviceBit::leftControl},
    {KeyCode::rightControl, DeviceBit::rightControl},
}};

// The key's bit in the hold masks, or 0 when the key is not tracked.
std::uint8_t slotBit(std::int64_t keycode) {
    for (std::size_t i = 0; i < kTrackedKeys.size(); ++i) {
        if (kTrackedKeys[i].keycode == keycode)
            return static_cast<std::uint8_t>(1u << i);
    }
    return 0;
}

}  // namespace

std::optional<std::uint64_t> ModifierHolds::deviceBit(std::int64_t keycode) {
    for (const auto& key : kTrackedKeys) {
        if (key.keycode == keycode)
            return key.deviceBit;
    }
    return std::nullopt;
}

void ModifierHolds::chordAllBut(std::int64_t keycode) {
    // An untracked key has bit 0, so its change marks every hold.
    chorded_ |= static_cast<std::uint8_t>(held_ & ~slotBit(keycode));
}

void ModifierHolds::press(std::int64_t keycode) {
    const std::uint8_t bit = slotBit(keycode);
    if (bit == 0 || (held_ & bit) != 0)
        return;
    // With right Command (bit 1) held, pressing left Shift (bit 4) starts as a chord, so releasing
    // Shift is no tap either.
    const bool insideChord = (held_ & ~bit) != 0;
    held_ |= bit;
    if (insideChord)
        chorded_ |= bit;
    else
        chorded_ &= static_cast<std::uint8_t>(~bit);
}

ModifierHolds::Release ModifierHolds::release(std::int64_t keycode) {
    const std::uint8_t bit = slotBit(keycode);
    // Also covers untracked keys, whose bit is 0.
    if ((held_ & bit) == 0)
        return Release::notHeld;
    const bool chord = (chorded_ & bit) != 0;
    forget(keycode);
    return chord ? Release::chord : Release::tap;
}

void ModifierHolds::forget(std::int64_t keycode) {
    const auto kept = static_cast<std::uint8_t>(~slotBit(keycode));
    held_ &= kept;
    chorded_ &= kept;
    masked_ &= kept;
}

bool ModifierHolds::isMasked(std::int64_t keycode) const {
    const std::uint8_t bit = slotBit(keycode);
    return bit != 0 && (masked_ & bit) != 0;
}

bool ModifierHolds::isHeld(std::int64_t keycode) const {
    const std::uint8_t bit = slotBit(keycode);
    return bit != 0 && (held_ & bit) != 0;
}

}  // namespace corvantis
