/*
 * Encodes the messages of the service protocol and decodes them again, and checks that damaged
 * ones are refused. A message is a header, whose length must agree with the datagram, followed by
 * a payload that decode() takes without the header. A rule list is the one thing here sent as
 * several messages: one that announces the count, then parts to be joined in order. The malformed
 * cases patch single bytes of good messages, so their offsets depend on the wire layout and must
 * change with it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KeyVocabulary.h"
#include "Modifiers.h"
#include "service/ServiceCodec.h"

namespace corvantis::service {
namespace {

std::vector<std::uint8_t> buffer() {
    return std::vector<std::uint8_t>(maxMessageSize);
}

// The number decides the shape, so a long list mixes all sorts: even ones are enabled, multiples
// of 3 carry an output, multiples of 5 name two applications, one of them with an id of the
// greatest length. Number 15 is disabled with both output and applications; number 1 is a plain
// disabled copy.
WireRule ruleNumber(int n) {
    WireRule rule;
    rule.id = Uuid::random();
    rule.enabled = n % 2 == 0;
    rule.trigger = Trigger(Trigger::Kind::key, n, Modifiers::command);
    rule.action = n % 3 == 0 ? Action(Action::shortcut) : Action(Action::copy);
    if (n % 3 == 0)
        rule.output = Trigger(Trigger::Kind::key, KeyCode::c, Modifiers::control);
    if (n % 5 == 0)
        rule.applications = {"org.example.App" + std::to_string(n), std::string(maxApplicationId, 'x')};
    return rule;
}

// The header is read from exactly the bytes written, not from the whole buffer, because a length
// that disagrees with the datagram is refused. The checks are EXPECT and not ASSERT since the
// function returns a value.
template <typename Message>
Message roundTrip(const Message& message) {
    auto bytes = buffer();
    const std::size_t size = encode(message, bytes);
    EXPECT_GT(size, headerSize);
    const auto header = readHeader(std::span(bytes).first(size));
    EXPECT_TRUE(header.has_value());
    Message back;
    EXPECT_TRUE(decode(header->payload, back));
    return back;
}

TEST(ServiceCodecTest, MessagesComeBackAsTheyWereSent) {
    EXPECT_EQ(roundTrip(RoutingState{7, true, false, 3, 2}), (RoutingState{7, true, false, 3, 2}));
    const auto welcome = roundTrip(Welcome{protocolVersion, ServiceState::locked, true});
    EXPECT_EQ(welcome.state, ServiceState::locked);
    EXPECT_TRUE(welcome.canType);
    EXPECT_EQ(roundTrip(Refused{Refusal::anotherClient}).reason, Refusal::anotherClient);
    const auto status = roundTrip(Status{ServiceState::otherSession, false, 41});
    EXPECT_EQ(status.droppedEffects, 41u);
    const Chords chords{{{Action::copy, KeyChord{KeyCode::c, Modifiers::control}}},
                        KeyChord{KeyCode::space, Modifiers::command}};
    const auto back = roundTrip(chords);
    ASSERT_EQ(back.actions.size(), 1u);
    EXPECT_EQ(back.actions[0].first, Action::copy);
    EXPECT_EQ(back.inputSwitch, chords.inputSwitch);
    Devices devices{5, {{"AT keyboard", "/dev/input/event3", InputDeviceStatus::State::remapped, "keys"}}};
    const auto listed = roundTrip(devices);
    ASSERT_EQ(listed.devices.size(), 1u);
    EXPECT_EQ(listed.devices[0].node, "/dev/input/event3");
    EXPECT_EQ(listed.request, 5u);
    const Focus focus{9, {"org.gnome.TextEditor", "gnome-text-editor"}};
    EXPECT_EQ(roundTrip(focus), focus);
    EXPECT_EQ(roundTrip(Focus{10, {}}), (Focus{10, {}}));
}

TEST(ServiceCodecTest, EffectsKeepEveryFieldAndTheDroppedCount) {
    RoutedEffect effect;
    effect.kind = RoutedEffect::Kind::monitorFlags;
    effect.generation = 9;
    effect.ruleIndex = 499;
    effect.trigger = Trigger(Trigger::Kind::modifier, KeyCode::rightOption, 0);
    effect.flags = 0x80140;
    effect.recording = 4;
    // Too large for 32 bits, so a time cut short on the wire would not compare equal.
    effect.time = 1'700'000'000'123;
    effect.down = true;
    effect.repeat = true;
    effect.press = 77;
    effect.focusChange = 31;
    auto bytes = buffer();
    // A default effect follows the filled one, so the decoder must also find where the first one
    // ends.
    const std::vector<RoutedEffect> sent{effect, RoutedEffect{}};
    const std::size_t size = encodeEffects(12, sent, bytes);
    const auto header = readHeader(std::span(bytes).first(size));
    ASSERT_TRUE(header);
    Effects back;
    ASSERT_TRUE(decode(header->payload, back));
    EXPECT_EQ(back.dropped, 12u);
    EXPECT_EQ(back.effects, sent);
}

TEST(ServiceCodecTest, ALongRuleListIsSplitIntoPartsThatAddUpToIt) {
    std::vector<WireRule> rules;
    for (int n = 0; n < static_cast<int>(maxRules); ++n)
        rules.push_back(ruleNumber(n));
    // A part takes as many whole rules as its buffer holds.
    std::vector<std::uint8_t> small(1024);
    std::size_t taken = 0;
    const std::size_t partSize = encodeRulesPart(3, rules, taken, small);
    EXPECT_GT(taken, 0u);
    // Going by the offsets used further down, the action byte is the 36th of a rule, so 1024 bytes
    // cannot hold more than 28 rules.
    EXPECT_LT(taken, 30u);
    EXPECT_LE(partSize, small.size());

    const auto messages = encodeRuleList(3, rules);
    ASSERT_GE(messages.size(), 2u);
    RulesBegin begin;
    // The first message carries the total and no rules; the parts start at index 1.
    ASSERT_TRUE(decode(readHeader(messages[0])->payload, begin));
    EXPECT_EQ(begin.count, maxRules);
    std::vector<WireRule> back;
    for (std::size_t i = 1; i < messages.size(); ++i) {
        EXPECT_LE(messages[i].size(), maxMessageSize);
        const auto header = readHeader(messages[i]);
        ASSERT_TRUE(header);
        ASSERT_EQ(header->type, MessageType::rulesPart);
        RulesPart part;
        ASSERT_TRUE(decode(header->payload, part));
        EXPECT_EQ(part.generation, 3u);
        back.insert(back.end(), part.rules.begin(), part.rules.end());
    }
    // Rules are compared in order, ids included, so a rule lost, doubled or moved at the border of
    // two parts would fail here.
    EXPECT_EQ(back, rules);
}

// What a peer may send that must be refused rather than believed.
TEST(ServiceCodecTest, MalformedMessagesAreRefused) {
    auto bytes = buffer();
    const std::size_t size = encode(RoutingState{1, false, true, 0, 0}, bytes);
    const std::span<const std::uint8_t> good(bytes.data(), size);

    // Works on a copy, so each case differs from the good message in one byte only.
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> copy(good.begin(), good.end());
        copy[at] = value;
        return copy;
    };
    EXPECT_FALSE(readHeader(good.first(headerSize - 1))) << "shorter than a header";
    EXPECT_FALSE(readHeader(changed(0, 0))) << "wrong magic";
    EXPECT_FALSE(readHeader(changed(4, 9))) << "another version";
    EXPECT_FALSE(readHeader(good.first(size - 1))) << "length disagrees with the datagram";

    RoutingState state;
    std::vector<std::uint8_t> trailing(good.begin() + headerSize, good.end());
    trailing.push_back(0);
    EXPECT_FALSE(decode(trailing, state)) << "a byte after the message";
    // The first 8 bytes of the payload are the generation, so this is the first flag. Only 0 and 1
    // are accepted.
    const auto badFlag = changed(headerSize + 8, 2);
    EXPECT_FALSE(decode(std::span(badFlag).subspan(headerSize), state)) << "a flag of 2";

    // A part that claims more rules than it could possibly hold reserves nothing.
    std::vector<std::uint8_t> lying{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    RulesPart part;
    // After 8 bytes of generation, FF FF 00 00 is a little-endian count of 65535 with no rule
    // behind it. The capacity check shows that the count was not used to reserve memory before it
    // was found false.
    EXPECT_FALSE(decode(lying, part));
    EXPECT_TRUE(part.rules.capacity() < 16);

    // An action or trigger kind no build knows.
    std::vector<WireRule> one{ruleNumber(1)};
    const auto list = encodeRuleList(1, one);
    std::vector<std::uint8_t> badAction = list[1];
    // Past the header come 8 bytes of generation, 4 of count, 16 of id, two single bytes and 17 of
    // trigger, which puts the action at payload offset 47. The trigger's kind is its first byte,
    // at offset 30.
    badAction[headerSize + 8 + 4 + 16 + 1 + 1 + 17] = 200;
    EXPECT_FALSE(decode(std::span(badAction).subspan(headerSize), part));
    std::vector<std::uint8_t> badKind = list[1];
    badKind[headerSize + 8 + 4 + 16 + 1 + 1] = 9;
    EXPECT_FALSE(decode(std::span(badKind).subspan(headerSize), part));

    // More applications than a rule may name, an id longer than one may be, or an empty one.
    auto focusPayload = [](std::size_t count, std::size_t length) {
        // Lays out a Focus by hand: a 4-byte number, a 4-byte count, then each id as a 2-byte
        // length and its letters. Only the low byte of a length is filled in, so lengths must stay
        // below 256.
        std::vector<std::uint8_t> payload{1, 0, 0, 0, static_cast<std::uint8_t>(count), 0, 0, 0};
        for (std::size_t i = 0; i < count; ++i) {
            payload.push_back(static_cast<std::uint8_t>(length));
            payload.push_back(0);
            payload.insert(payload.end(), length, 'a');
        }
        return payload;
    };
    Focus focus;
    // Both limits are inclusive: the greatest number of ids, each of the greatest length, is still
    // accepted.
    EXPECT_TRUE(decode(focusPayload(maxApplications, maxApplicationId), focus));
    EXPECT_FALSE(decode(focusPayload(maxApplications + 1, 4), focus));
    EXPECT_FALSE(decode(focusPayload(1, maxApplicationId + 1), focus));
    EXPECT_FALSE(decode(focusPayload(1, 0), focus));
    // The sending side keeps the same limit: encode() returns 0, meaning no message, when there
    // are too many ids.
    EXPECT_EQ(encode(Focus{1, std::vector<std::string>(maxApplications + 1, "a")}, bytes), 0u);
}

}  // namespace
}  // namespace corvantis::service
