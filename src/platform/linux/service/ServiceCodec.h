#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "service/ServiceMessages.h"

namespace corvantis::service {

struct Header {
    MessageType type = MessageType::hello;
    std::span<const std::uint8_t> payload;
};

// The header of one received datagram: nothing unless the magic, the version and the payload length
// are exactly right.
std::optional<Header> readHeader(std::span<const std::uint8_t> message);

// Each encoder writes one whole message into `buffer` and returns its length; 0 when it does not fit
// (the buffer, or maxMessageSize). None of them allocates.
std::size_t encode(const Hello& message, std::span<std::uint8_t> buffer);
std::size_t encode(const RulesBegin& message, std::span<std::uint8_t> buffer);
std::size_t encode(const RoutingState& message, std::span<std::uint8_t> buffer);
std::size_t encode(const ModifierRoles& message, std::span<std::uint8_t> buffer);
std::size_t encode(const Chords& message, std::span<std::uint8_t> buffer);
std::size_t encode(const Focus& message, std::span<std::uint8_t> buffer);
std::size_t encode(const ListDevices& message, std::span<std::uint8_t> buffer);
std::size_t encode(const TypeInputSwitch& message, std::span<std::uint8_t> buffer);
std::size_t encode(const Welcome& message, std::span<std::uint8_t> buffer);
std::size_t encode(const Refused& message, std::span<std::uint8_t> buffer);
std::size_t encode(const Status& message, std::span<std::uint8_t> buffer);
std::size_t encodeEffects(std::uint64_t dropped, std::span<const WireEffect> effects,
                          std::span<std::uint8_t> buffer);
std::size_t encode(const Devices& message, std::span<std::uint8_t> buffer);
// As many rules from `first` on as fit one part; `taken` says how many that was (0: none fits).
std::size_t encodeRulesPart(std::uint64_t generation, std::span<const WireRule> rules, std::size_t& taken,
                            std::span<std::uint8_t> buffer);

// The whole announcement of a rule list: its beginning, then as many parts as it takes.
std::vector<std::vector<std::uint8_t>> encodeRuleList(std::uint64_t generation,
                                                      std::span<const WireRule> rules);

// Each decoder takes a payload and fills `message`; false when the payload is not exactly one valid
// message of that type (bounds, enumerations and trailing bytes are all checked).
bool decode(std::span<const std::uint8_t> payload, Hello& message);
bool decode(std::span<const std::uint8_t> payload, RulesBegin& message);
bool decode(std::span<const std::uint8_t> payload, RulesPart& message);
bool decode(std::span<const std::uint8_t> payload, RoutingState& message);
bool decode(std::span<const std::uint8_t> payload, ModifierRoles& message);
bool decode(std::span<const std::uint8_t> payload, Chords& message);
bool decode(std::span<const std::uint8_t> payload, Focus& message);
bool decode(std::span<const std::uint8_t> payload, ListDevices& message);
bool decode(std::span<const std::uint8_t> payload, TypeInputSwitch& message);
bool decode(std::span<const std::uint8_t> payload, Welcome& message);
bool decode(std::span<const std::uint8_t> payload, Refused& message);
bool decode(std::span<const std::uint8_t> payload, Status& message);
bool decode(std::span<const std::uint8_t> payload, Effects& message);
bool decode(std::span<const std::uint8_t> payload, Devices& message);

}  // namespace corvantis::service
