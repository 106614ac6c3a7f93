#pragma once

#include <cstdint>
#include <optional>

#include "KeyboardEvent.h"

namespace corvantis {

// The one way to build a KeyboardEvent and to read a media key out of one, for the backends, the
// engine, the self-test and the tests alike.
namespace KeyEvents {

// A media key as a system-defined event carries it.
struct Media {
    std::int64_t type = 0;
    bool down = false;
    bool repeat = false;
};

constexpr KeyboardEvent key(std::uint32_t type, std::int64_t keycode, std::uint64_t flags = 0) {
    KeyboardEvent event;
    event.type = type;
    event.keycode = keycode;
    event.flags = flags;
    return event;
}
constexpr KeyboardEvent keyDown(std::int64_t keycode, std::uint64_t flags = 0) {
    return key(KeyboardEvent::keyDown, keycode, flags);
}
constexpr KeyboardEvent keyUp(std::int64_t keycode, std::uint64_t flags = 0) {
    return key(KeyboardEvent::keyUp, keycode, flags);
}
constexpr KeyboardEvent autoRepeat(std::int64_t keycode, std::uint64_t flags = 0) {
    KeyboardEvent event = keyDown(keycode, flags);
    event.autorepeat = 1;
    return event;
}
constexpr KeyboardEvent flagsChanged(std::int64_t keycode, std::uint64_t flags) {
    return key(KeyboardEvent::flagsChanged, keycode, flags);
}

// data1 of a media key: type in bits 16-31, state in 8-15 (0x0A down, 0x0B up), repeat in bit 0.
constexpr std::int64_t mediaData1(std::int64_t type, bool down, bool repeat = false) {
    return (type << 16) | (down ? 0x0A00 : 0x0B00) | (repeat ? 1 : 0);
}
constexpr KeyboardEvent systemDefined(std::int16_t subtype, std::int64_t data1, std::uint64_t flags = 0) {
    KeyboardEvent event = key(KeyboardEvent::systemDefined, 0, flags);
    event.subtype = subtype;
    event.data1 = data1;
    return event;
}
constexpr KeyboardEvent media(std::int64_t type, bool down, bool repeat = false, std::uint64_t flags = 0) {
    return systemDefined(KeyboardEvent::mediaSubtype, mediaData1(type, down, repeat), flags);
}

// The media key an event carries; nothing for other events and for states other than down and up.
constexpr std::optional<Media> decodeMedia(const KeyboardEvent& event) {
    if (event.type != KeyboardEvent::systemDefined || event.subtype != KeyboardEvent::mediaSubtype)
        return std::nullopt;
    const auto data1 = static_cast<std::uint64_t>(event.data1);
    if ((data1 & 0xFE00) != 0x0A00)
        return std::nullopt;
    return Media{.type = static_cast<std::int64_t>((data1 >> 16) & 0xFFFF),
                 .down = (data1 & 0xFF00) == 0x0A00,
                 .repeat = (data1 & 1) == 1};
}

}  // namespace KeyEvents

}  // namespace corvantis
