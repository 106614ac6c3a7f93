// Arbitrary datagrams into the input service's protocol, as the service and the program read what the
// other end sends. A datagram may be refused, but whatever is accepted must write and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "service/ServiceCodec.h"

namespace {

using namespace corvantis::service;

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

// Decodes the payload, encodes the result into a fresh buffer, decodes that and compares the two
// messages with `same`. A payload that decode refuses ends the check quietly; once one is
// accepted, each later step must succeed or the process aborts. The caller passes the comparison,
// so a message type needs no equality operator.
template <typename Message, typename Same>
void roundTrip(std::span<const std::uint8_t> payload, Same same) {
    Message message;
    if (!decode(payload, message))
        return;
    // Sized for the largest message up front, because encode writes into the space it is given and
    // returns how much it used, with 0 standing for failure.
    std::vector<std::uint8_t> buffer(maxMessageSize);
    const std::size_t size = encode(message, buffer);
    if (size == 0)
        mismatch("an accepted message does not encode");
    // What encode wrote starts with a header, while decode takes the payload behind it, so the
    // bytes pass through readHeader as a received datagram would. Cutting the buffer to `size`
    // keeps its unused tail out of the message.
    const auto header = readHeader(std::span(buffer).first(size));
    Message again;
    // The order matters: the header is tested before it is dereferenced, and `same` sees `again`
    // only after a successful decode.
    if (!header || !decode(header->payload, again) || !same(message, again))
        mismatch("an accepted message reads back differently");
}

template <typename Message>
void roundTrip(std::span<const std::uint8_t> payload) {
    roundTrip<Message>(payload, [](const Message& a, const Message& b) { return a == b; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto header = readHeader(std::span(data, size));
    if (!header)
        return 0;
    const auto payload = header->payload;
    switch (header->type) {
        case MessageType::hello:
            roundTrip<Hello>(payload, [](const Hello& a, const Hello& b) { return a.version == b.version; });
            break;
        case MessageType::rulesBegin:
            roundTrip<RulesBegin>(payload, [](const RulesBegin& a, const RulesBegin& b) {
                return a.generation == b.generation && a.count == b.count;
            });
            break;
        // Rule lists have an encoder of their own, which reports through `taken` how many rules it
        // took, so the generic round trip does not fit.
        case MessageType::rulesPart: {
            RulesPart part;
            if (decode(payload, part)) {
                std::vector<std::uint8_t> buffer(maxMessageSize);
                std::size_t taken = 0;
                const std::size_t written = encodeRulesPart(part.generation, part.rules, taken, buffer);
                RulesPart again;
                // An empty list ends the condition here. Otherwise `taken` is checked before the
                // bytes are read: a list that arrived in one message must go back into one message
                // whole, so 3 accepted rules with `taken` at 2 are a mismatch.
                if (!part.rules.empty() &&
                    (taken != part.rules.size() ||
                     !decode(readHeader(std::span(buffer).first(written))->payload, again) ||
                     again.rules != part.rules))
                    mismatch("an accepted rule list reads back differently");
            }
            break;
        }
        case MessageType::routingState:
            roundTrip<RoutingState>(payload);
            break;
        case MessageType::modifierRoles:
            roundTrip<ModifierRoles>(
                payload, [](const ModifierRoles& a, const ModifierRoles& b) { return a.roles == b.roles; });
            break;
        case MessageType::chords:
            roundTrip<Chords>(payload, [](const Chords& a, const Chords& b) {
                return a.actions == b.actions && a.inputSwitch == b.inputSwitch;
            });
            break;
        case MessageType::focus:
            roundTrip<Focus>(payload);
            break;
        case MessageType::listDevices:
            roundTrip<ListDevices>(
                payload, [](const ListDevices& a, const ListDevices& b) { return a.request == b.request; });
            break;
        case MessageType::typeInputSwitch:
            roundTrip<TypeInputSwitch>(payload, [](const TypeInputSwitch& a, const TypeInputSwitch& b) {
                return a.press == b.press;
            });
            break;
        case MessageType::welcome:
            roundTrip<Welcome>(payload, [](const Welcome& a, const Welcome& b) {
                return a.version == b.version && a.state == b.state && a.canType == b.canType;
            });
            break;
        case MessageType::refused:
            roundTrip<Refused>(payload,
                               [](const Refused& a, const Refused& b) { return a.reason == b.reason; });
            break;
        case MessageType::status:
            roundTrip<Status>(payload, [](const Status& a, const Status& b) {
                return a.state == b.state && a.canType == b.canType && a.droppedEffects == b.droppedEffects;
            });
            break;
        // encodeEffects takes the dropped count and the list apart instead of an Effects object. A
        // written size of 0 is caught before the bytes are read back, and both values must
        // survive.
        case MessageType::effects: {
            Effects effects;
            if (decode(payload, effects)) {
                std::vector<std::uint8_t> buffer(maxMessageSize);
                const std::size_t written = encodeEffects(effects.dropped, effects.effects, buffer);
                Effects again;
                if (written == 0 || !decode(readHeader(std::span(buffer).first(written))->payload, again) ||
                    again.effects != effects.effects || again.dropped != effects.dropped)
                    mismatch("accepted effects read back differently");
            }
            break;
        }
        case MessageType::devices:
            roundTrip<Devices>(payload, [](const Devices& a, const Devices& b) {
                // Comparing the lengths first lets the loop index both lists with the same `i`.
                // Order counts: the same devices in another order are a mismatch.
                if (a.request != b.request || a.devices.size() != b.devices.size())
                    return false;
                for (std::size_t i = 0; i < a.devices.size(); ++i) {
                    if (a.devices[i].name != b.devices[i].name || a.devices[i].node != b.devices[i].node ||
                        a.devices[i].state != b.devices[i].state ||
                        a.devices[i].detail != b.devices[i].detail)
                        return false;
                }
                return true;
            });
            break;
    }
    // A type without a case above also ends here, with its payload not decoded.
    return 0;
}
