#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Action.h"
#include "Configuration.h"
#include "InputDeviceStatus.h"
#include "RoutedEffect.h"
#include "StandardShortcuts.h"
#include "Trigger.h"
#include "Uuid.h"

namespace corvantis::service {

// What the program and the input service say to each other over the service's socket. Every message
// is one SOCK_SEQPACKET datagram: a header (magic, version, type, payload length) and its payload,
// never longer than maxMessageSize. A peer that sends anything else is cut off.
inline constexpr std::uint32_t magic = 0x44565243;  // "CRVD"
inline constexpr std::uint16_t protocolVersion = 1;
inline constexpr std::size_t headerSize = 12;
inline constexpr std::size_t maxMessageSize = 64 * 1024;

// Bounds on what a peer may claim, checked before anything is kept.
inline constexpr std::size_t maxRules = 1024;
inline constexpr std::size_t maxEffectsPerMessage = 256;
inline constexpr std::size_t maxDevices = 512;
inline constexpr std::size_t maxDeviceText = 512;
inline constexpr std::size_t modifierRoleCodes = 768;
// The applications of a rule, and the ids the focused window goes by: no rule names more, or longer.
inline constexpr std::size_t maxApplications = Configuration::maxApplicationsPerRule;
inline constexpr std::size_t maxApplicationId = Configuration::maxApplicationIdBytes;

enum class MessageType : std::uint16_t {
    // Program → service.
    hello = 1,
    rulesBegin = 2,
    rulesPart = 3,
    routingState = 4,
    modifierRoles = 5,
    chords = 6,
    listDevices = 7,
    typeInputSwitch = 8,
    focus = 9,
    // Service → program.
    welcome = 64,
    refused = 65,
    status = 66,
    effects = 67,
    devices = 68,
};

// First message of a connection.
struct Hello {
    std::uint16_t version = protocolVersion;
};

// A rule as routing needs it: no name, nothing the window alone shows.
struct WireRule {
    Uuid id;
    bool enabled = false;
    std::optional<Trigger> trigger;
    Action action;
    std::optional<Trigger> output;
    // Empty: every application.
    std::vector<std::string> applications;

    friend bool operator==(const WireRule&, const WireRule&) = default;
};

// A new rule list follows in parts; it takes effect with the routing state that names its generation.
struct RulesBegin {
    std::uint64_t generation = 0;
    std::uint32_t count = 0;
};

struct RulesPart {
    std::uint64_t generation = 0;
    std::vector<WireRule> rules;
};

// Everything else the router reads from the program (see RouterSnapshot).
struct RoutingState {
    std::uint64_t generation = 0;
    bool paused = false;
    bool monitoring = false;
    std::uint64_t recording = 0;
    std::uint64_t panicsSeen = 0;

    friend bool operator==(const RoutingState&, const RoutingState&) = default;
};

// The session layout's role of every evdev key code (ModifierRole values).
struct ModifierRoles {
    std::array<std::uint8_t, modifierRoleCodes> roles{};
};

// The keystrokes the session uses for the actions that type: the editing actions, the launcher, the
// overview and the desktop (absent where the desktop has none), and the desktop's input-switch chord.
struct Chords {
    std::vector<std::pair<Action, KeyChord>> actions;
    std::optional<KeyChord> inputSwitch;
};

// The application that has the focus, by the ids its window goes by (the best first; none when the
// desktop does not tell), numbered by the program's count of focus changes.
struct Focus {
    std::uint32_t change = 0;
    std::vector<std::string> applications;

    friend bool operator==(const Focus&, const Focus&) = default;
};

struct ListDevices {
    std::uint32_t request = 0;
};

// Asks the service to type the input-switch chord for the toggle press numbered `press` (the
// program decides first whether the switch is needed). Each press is good for one chord, for a
// short while.
struct TypeInputSwitch {
    std::uint64_t press = 0;
};

// What the service does for the program right now.
enum class ServiceState : std::uint8_t {
    // Routing the keyboards for this session.
    serving = 1,
    // The session is locked: the keyboards are the lock screen's.
    locked = 2,
    // Another session is in front: its user has the plain keyboards.
    otherSession = 3,
};

struct Welcome {
    std::uint16_t version = protocolVersion;
    ServiceState state = ServiceState::serving;
    bool canType = false;
};

enum class Refusal : std::uint8_t {
    // The peer's user is not the user of the active session on seat0.
    otherUser = 1,
    // Another program of this user is connected already.
    anotherClient = 2,
    // The peer speaks another protocol version.
    version = 3,
    // Nobody can tell who is at the seat (no login manager answers).
    noSeat = 4,
};

struct Refused {
    Refusal reason = Refusal::otherUser;
};

struct Status {
    ServiceState state = ServiceState::serving;
    bool canType = false;
    // Effects dropped so far because the program did not read them.
    std::uint64_t droppedEffects = 0;
};

// One effect of the router (see RouterEffect).
using WireEffect = RoutedEffect;

struct Effects {
    // Effects the service dropped so far because the program did not take them in time.
    std::uint64_t dropped = 0;
    std::vector<WireEffect> effects;
};

struct Devices {
    std::uint32_t request = 0;
    std::vector<InputDeviceStatus> devices;
};

}  // namespace corvantis::service
