#include "service/ServiceCodec.h"

#include <algorithm>

#include "Modifiers.h"
#include "service/WireReader.h"
#include "service/WireWriter.h"

namespace corvantis::service {
namespace {

constexpr std::size_t lengthOffset = 8;
// A rule on the wire with no trigger and no output: the least a count of rules can stand for.
constexpr std::size_t minRuleSize = 16 + 1 + 1 + 1 + 1 + 4;
constexpr std::size_t minTextSize = 2;
constexpr std::size_t effectSize = 1 + 8 + 4 + 1 + 8 + 8 + 8 + 8 + 8 + 1 + 1 + 8 + 4;
constexpr std::size_t chordSize = 1 + 8 + 8;

template <class Body>
std::size_t frame(MessageType type, std::span<std::uint8_t> buffer, Body&& body) {
    WireWriter writer(buffer.first(std::min(buffer.size(), maxMessageSize)));
    writer.u32(magic);
    writer.u16(protocolVersion);
    writer.u16(static_cast<std::uint16_t>(type));
    writer.u32(0);
    body(writer);
    writer.patchU32(lengthOffset, static_cast<std::uint32_t>(writer.size() - headerSize));
    return writer.ok() ? writer.size() : 0;
}

// Decodes with `body` and insists that it used every byte.
template <class Body>
bool unframe(std::span<const std::uint8_t> payload, Body&& body) {
    WireReader reader(payload);
    body(reader);
    return reader.atEnd();
}

void writeTrigger(WireWriter& writer, const Trigger& trigger) {
    writer.u8(static_cast<std::uint8_t>(trigger.kind));
    writer.i64(trigger.code);
    writer.u64(trigger.modifiers);
}

Trigger readTrigger(WireReader& reader) {
    const auto kind = reader.u8();
    if (kind > static_cast<std::uint8_t>(Trigger::Kind::modifier))
        reader.fail();
    Trigger trigger;
    trigger.kind = static_cast<Trigger::Kind>(kind);
    trigger.code = reader.i64();
    trigger.modifiers = reader.u64();
    return trigger;
}

void writeOptionalTrigger(WireWriter& writer, const std::optional<Trigger>& trigger) {
    writer.flag(trigger.has_value());
    if (trigger)
        writeTrigger(writer, *trigger);
}

std::optional<Trigger> readOptionalTrigger(WireReader& reader) {
    if (!reader.flag())
        return std::nullopt;
    return readTrigger(reader);
}

Action readAction(WireReader& reader) {
    const auto raw = reader.u8();
    if (raw >= Action::caseCount) {
        reader.fail();
        return Action();
    }
    return Action(static_cast<Action::Case>(raw));
}

void writeChord(WireWriter& writer, const KeyChord& chord) {
    writer.i64(chord.code);
    writer.u64(chord.flags);
}

KeyChord readChord(WireReader& reader) {
    KeyChord chord;
    chord.code = reader.i64();
    chord.flags = reader.u64();
    return chord;
}

void writeApplications(WireWriter& writer, const std::vector<std::string>& applications) {
    if (applications.size() > maxApplications)
        writer.fail();
    writer.u32(static_cast<std::uint32_t>(applications.size()));
    for (const auto& id : applications)
        writer.text(id, maxApplicationId);
}

std::vector<std::string> readApplications(WireReader& reader) {
    const std::size_t count = reader.count(maxApplications, minTextSize);
    std::vector<std::string> applications;
    applications.reserve(count);
    for (std::size_t i = 0; i < count && reader.ok(); ++i) {
        applications.push_back(reader.text(maxApplicationId));
        if (applications.back().empty())
            reader.fail();
    }
    return applications;
}

std::size_t encodedSize(const std::vector<std::string>& applications) {
    std::size_t size = 0;
    for (const auto& id : applications)
        size += minTextSize + id.size();
    return size;
}

void writeRule(WireWriter& writer, const WireRule& rule) {
    writer.bytes(rule.id.bytes());
    writer.flag(rule.enabled);
    writeOptionalTrigger(writer, rule.trigger);
    writer.u8(static_cast<std::uint8_t>(static_cast<Action::Case>(rule.action)));
    writeOptionalTrigger(writer, rule.output);
    writeApplications(writer, rule.applications);
}

std::size_t encodedSize(const WireRule& rule) {
    constexpr std::size_t trigger = 1 + 8 + 8;
    return minRuleSize + (rule.trigger ? trigger : 0) + (rule.output ? trigger : 0) +
           encodedSize(rule.applications);
}

WireRule readRule(WireReader& reader) {
    WireRule rule;
    Uuid::Bytes id{};
    reader.bytes(id);
    rule.id = Uuid(id);
    rule.enabled = reader.flag();
    rule.trigger = readOptionalTrigger(reader);
    rule.action = readAction(reader);
    rule.output = readOptionalTrigger(reader);
    rule.applications = readApplications(reader);
    return rule;
}

ServiceState readState(WireReader& reader) {
    const auto raw = reader.u8();
    if (raw < static_cast<std::uint8_t>(ServiceState::serving) ||
        raw > static_cast<std::uint8_t>(ServiceState::otherSession))
        reader.fail();
    return static_cast<ServiceState>(raw);
}

void writeEffect(WireWriter& writer, const WireEffect& effect) {
    writer.u8(static_cast<std::uint8_t>(effect.kind));
    writer.u64(effect.generation);
    writer.u32(effect.ruleIndex);
    writeTrigger(writer, effect.trigger);
    writer.u64(effect.flags);
    writer.u64(effect.recording);
    writer.i64(effect.time);
    writer.flag(effect.down);
    writer.flag(effect.repeat);
    writer.u64(effect.press);
    writer.u32(effect.focusChange);
}

WireEffect readEffect(WireReader& reader) {
    WireEffect effect;
    const auto kind = reader.u8();
    if (kind < static_cast<std::uint8_t>(WireEffect::Kind::action) ||
        kind > static_cast<std::uint8_t>(WireEffect::Kind::monitorFlags))
        reader.fail();
    effect.kind = static_cast<WireEffect::Kind>(kind);
    effect.generation = reader.u64();
    effect.ruleIndex = reader.u32();
    effect.trigger = readTrigger(reader);
    effect.flags = reader.u64();
    effect.recording = reader.u64();
    effect.time = reader.i64();
    effect.down = reader.flag();
    effect.repeat = reader.flag();
    effect.press = reader.u64();
    effect.focusChange = reader.u32();
    return effect;
}

}  // namespace

std::optional<Header> readHeader(std::span<const std::uint8_t> message) {
    if (message.size() < headerSize || message.size() > maxMessageSize)
        return std::nullopt;
    WireReader reader(message.first(headerSize));
    if (reader.u32() != magic || reader.u16() != protocolVersion)
        return std::nullopt;
    const auto type = static_cast<MessageType>(reader.u16());
    if (reader.u32() != message.size() - headerSize)
        return std::nullopt;
    return Header{type, message.subspan(headerSize)};
}

std::size_t encode(const Hello& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::hello, buffer, [&](WireWriter& w) { w.u16(message.version); });
}

std::size_t encode(const RulesBegin& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::rulesBegin, buffer, [&](WireWriter& w) {
        w.u64(message.generation);
        w.u32(message.count);
    });
}

std::size_t encodeRulesPart(std::uint64_t generation, std::span<const WireRule> rules, std::size_t& taken,
                            std::span<std::uint8_t> buffer) {
    // Header, generation and count, then the rules that fit whole.
    std::size_t size = headerSize + 8 + 4;
    const std::size_t room = std::min(buffer.size(), maxMessageSize);
    taken = 0;
    while (taken < rules.size() && taken < maxRules && size + encodedSize(rules[taken]) <= room)
        size += encodedSize(rules[taken++]);
    if (taken == 0)
        return 0;
    return frame(MessageType::rulesPart, buffer, [&](WireWriter& w) {
        w.u64(generation);
        w.u32(static_cast<std::uint32_t>(taken));
        for (const auto& rule : rules.first(taken))
            writeRule(w, rule);
    });
}

std::vector<std::vector<std::uint8_t>> encodeRuleList(std::uint64_t generation,
                                                      std::span<const WireRule> rules) {
    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<std::uint8_t> buffer(maxMessageSize);
    const std::size_t begin =
        encode(RulesBegin{generation, static_cast<std::uint32_t>(rules.size())}, buffer);
    messages.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(begin));
    while (!rules.empty()) {
        std::size_t taken = 0;
        const std::size_t size = encodeRulesPart(generation, rules, taken, buffer);
        if (size == 0 || taken == 0)
            return {};
        messages.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
        rules = rules.subspan(taken);
    }
    return messages;
}

std::size_t encode(const RoutingState& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::routingState, buffer, [&](WireWriter& w) {
        w.u64(message.generation);
        w.flag(message.paused);
        w.flag(message.monitoring);
        w.u64(message.recording);
        w.u64(message.panicsSeen);
    });
}

std::size_t encode(const ModifierRoles& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::modifierRoles, buffer, [&](WireWriter& w) { w.bytes(message.roles); });
}

std::size_t encode(const Chords& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::chords, buffer, [&](WireWriter& w) {
        w.u32(static_cast<std::uint32_t>(message.actions.size()));
        for (const auto& [action, chord] : message.actions) {
            w.u8(static_cast<std::uint8_t>(static_cast<Action::Case>(action)));
            writeChord(w, chord);
        }
        w.flag(message.inputSwitch.has_value());
        if (message.inputSwitch)
            writeChord(w, *message.inputSwitch);
    });
}

std::size_t encode(const Focus& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::focus, buffer, [&](WireWriter& w) {
        w.u32(message.change);
        writeApplications(w, message.applications);
    });
}

std::size_t encode(const ListDevices& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::listDevices, buffer, [&](WireWriter& w) { w.u32(message.request); });
}

std::size_t encode(const TypeInputSwitch& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::typeInputSwitch, buffer, [&](WireWriter& w) { w.u64(message.press); });
}

std::size_t encode(const Welcome& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::welcome, buffer, [&](WireWriter& w) {
        w.u16(message.version);
        w.u8(static_cast<std::uint8_t>(message.state));
        w.flag(message.canType);
    });
}

std::size_t encode(const Refused& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::refused, buffer,
                 [&](WireWriter& w) { w.u8(static_cast<std::uint8_t>(message.reason)); });
}

std::size_t encode(const Status& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::status, buffer, [&](WireWriter& w) {
        w.u8(static_cast<std::uint8_t>(message.state));
        w.flag(message.canType);
        w.u64(message.droppedEffects);
    });
}

std::size_t encodeEffects(std::uint64_t dropped, std::span<const WireEffect> effects,
                          std::span<std::uint8_t> buffer) {
    if (effects.size() > maxEffectsPerMessage)
        return 0;
    return frame(MessageType::effects, buffer, [&](WireWriter& w) {
        w.u64(dropped);
        w.u32(static_cast<std::uint32_t>(effects.size()));
        for (const auto& effect : effects)
            writeEffect(w, effect);
    });
}

std::size_t encode(const Devices& message, std::span<std::uint8_t> buffer) {
    return frame(MessageType::devices, buffer, [&](WireWriter& w) {
        w.u32(message.request);
        w.u32(static_cast<std::uint32_t>(message.devices.size()));
        for (const auto& device : message.devices) {
            w.text(device.name.substr(0, maxDeviceText), maxDeviceText);
            w.text(device.node.substr(0, maxDeviceText), maxDeviceText);
            w.u8(static_cast<std::uint8_t>(device.state));
            w.text(device.detail.substr(0, maxDeviceText), maxDeviceText);
        }
    });
}

bool decode(std::span<const std::uint8_t> payload, Hello& message) {
    return unframe(payload, [&](WireReader& r) { message.version = r.u16(); });
}

bool decode(std::span<const std::uint8_t> payload, RulesBegin& message) {
    return unframe(payload, [&](WireReader& r) {
        message.generation = r.u64();
        message.count = r.u32();
        if (message.count > maxRules)
            r.fail();
    });
}

bool decode(std::span<const std::uint8_t> payload, RulesPart& message) {
    return unframe(payload, [&](WireReader& r) {
        message.generation = r.u64();
        const std::size_t count = r.count(maxRules, minRuleSize);
        message.rules.clear();
        message.rules.reserve(count);
        for (std::size_t i = 0; i < count && r.ok(); ++i)
            message.rules.push_back(readRule(r));
    });
}

bool decode(std::span<const std::uint8_t> payload, RoutingState& message) {
    return unframe(payload, [&](WireReader& r) {
        message.generation = r.u64();
        message.paused = r.flag();
        message.monitoring = r.flag();
        message.recording = r.u64();
        message.panicsSeen = r.u64();
    });
}

bool decode(std::span<const std::uint8_t> payload, Focus& message) {
    return unframe(payload, [&](WireReader& r) {
        message.change = r.u32();
        message.applications = readApplications(r);
    });
}

bool decode(std::span<const std::uint8_t> payload, ModifierRoles& message) {
    return unframe(payload, [&](WireReader& r) { r.bytes(message.roles); });
}

bool decode(std::span<const std::uint8_t> payload, Chords& message) {
    return unframe(payload, [&](WireReader& r) {
        const std::size_t count = r.count(Action::caseCount, chordSize);
        message.actions.clear();
        for (std::size_t i = 0; i < count && r.ok(); ++i) {
            const Action action = readAction(r);
            message.actions.emplace_back(action, readChord(r));
        }
        message.inputSwitch.reset();
        if (r.flag())
            message.inputSwitch = readChord(r);
    });
}

bool decode(std::span<const std::uint8_t> payload, ListDevices& message) {
    return unframe(payload, [&](WireReader& r) { message.request = r.u32(); });
}

bool decode(std::span<const std::uint8_t> payload, TypeInputSwitch& message) {
    return unframe(payload, [&](WireReader& r) { message.press = r.u64(); });
}

bool decode(std::span<const std::uint8_t> payload, Welcome& message) {
    return unframe(payload, [&](WireReader& r) {
        message.version = r.u16();
        message.state = readState(r);
        message.canType = r.flag();
    });
}

bool decode(std::span<const std::uint8_t> payload, Refused& message) {
    return unframe(payload, [&](WireReader& r) {
        const auto reason = r.u8();
        if (reason < static_cast<std::uint8_t>(Refusal::otherUser) ||
            reason > static_cast<std::uint8_t>(Refusal::noSeat))
            r.fail();
        message.reason = static_cast<Refusal>(reason);
    });
}

bool decode(std::span<const std::uint8_t> payload, Status& message) {
    return unframe(payload, [&](WireReader& r) {
        message.state = readState(r);
        message.canType = r.flag();
        message.droppedEffects = r.u64();
    });
}

bool decode(std::span<const std::uint8_t> payload, Effects& message) {
    return unframe(payload, [&](WireReader& r) {
        message.dropped = r.u64();
        const std::size_t count = r.count(maxEffectsPerMessage, effectSize);
        message.effects.clear();
        message.effects.reserve(count);
        for (std::size_t i = 0; i < count && r.ok(); ++i)
            message.effects.push_back(readEffect(r));
    });
}

bool decode(std::span<const std::uint8_t> payload, Devices& message) {
    return unframe(payload, [&](WireReader& r) {
        message.request = r.u32();
        // A device is at least its three lengths and its state.
        const std::size_t count = r.count(maxDevices, 7);
        message.devices.clear();
        for (std::size_t i = 0; i < count && r.ok(); ++i) {
            InputDeviceStatus device;
            device.name = r.text(maxDeviceText);
            device.node = r.text(maxDeviceText);
            const auto state = r.u8();
            if (state > static_cast<std::uint8_t>(InputDeviceStatus::State::unreadable))
                r.fail();
            device.state = static_cast<InputDeviceStatus::State>(state);
            device.detail = r.text(maxDeviceText);
            message.devices.push_back(std::move(device));
        }
    });
}

}  // namespace corvantis::service
