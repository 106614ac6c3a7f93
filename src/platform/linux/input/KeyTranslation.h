#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace corvantis::KeyTranslation {

// One row of the key table: an evdev KEY_* code and the virtual key code the configuration uses.
struct KeyPair {
    unsigned evdev;
    std::int64_t virtualKey;
};

// One row of the media table: an evdev KEY_* code and its auxiliary (media) key type.
struct MediaPair {
    unsigned evdev;
    std::int64_t mediaType;
};

// The whole tables, in lookup order: where several evdev keys share a virtual key, the first row
// is the one posting uses.
std::span<const KeyPair> keyTable();
std::span<const MediaPair> mediaTable();

std::optional<std::int64_t> virtualKeyFromEvdev(unsigned evdev);
std::optional<unsigned> evdevFromVirtualKey(std::int64_t virtualKey);
std::optional<std::int64_t> mediaTypeFromEvdev(unsigned evdev);
std::optional<unsigned> evdevFromMediaType(std::int64_t mediaType);

// Flag bits a held modifier key adds: its device-independent bit and its left/right device bit.
// Zero for keys that are no modifiers (Caps Lock is a lock, not a held modifier).
std::uint64_t modifierFlags(std::int64_t virtualKey);

}  // namespace corvantis::KeyTranslation
