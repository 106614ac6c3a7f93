#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "EventTap.h"
#include "InputDeviceStatus.h"
#include "RemoteRouter.h"
#include "StandardShortcuts.h"
#include "input/ModifierRoleBoard.h"
#include "service/ServiceMessages.h"

namespace corvantis {

// The program's tap: the keyboards are held and routed by the input service (corvantisd), and this
// is its client. It tells the service what the router follows (the rules, pause, recording,
// monitoring), the session layout's modifier roles and the chords the session's shortcuts use, and
// hands on what the router decided. The program itself never opens an input node or /dev/uinput.
// A connection lost is made again a few times; a refusal stays until the next install(). Main
// thread, except typeInputSwitch().
class ServiceTap final : public QObject, public EventTap, public RemoteRouter {
    Q_OBJECT

  public:
    struct Options {
        std::string socketPath;
        // The session layout's roles, forwarded whenever they are published; may be empty.
        std::shared_ptr<ModifierRoleBoard> roles;
        // Where the chords of the shortcut actions come from; may be empty (not owned).
        StandardShortcuts* shortcuts = nullptr;
    };

    explicit ServiceTap(Options options, QObject* parent = nullptr);
    ~ServiceTap() override;

    bool install(Handler handler, Settled settled) override;
    void enable() override {}
    void remove() override;
    RemoteRouter* remoteRouter() override { return this; }

    void publish(const RoutingSettings& settings) override;
    void publishFocus(std::uint32_t change, const std::vector<std::string>& applications) override;
    void onEffect(EffectHandler handler) override { effectHandler_ = std::move(handler); }
    State state() const override { return state_; }
    bool canType() const override { return canType_; }
    // Adds a listener; every listener is called.
    void onStateChanged(std::function<void()> changed) override;
    std::uint64_t droppedEffects() const override { return dropped_; }

    // The device list as the service last sent it, and asking for a fresh one.
    const std::vector<InputDeviceStatus>& devices() const { return devices_; }
    void requestDevices();
    void onDevicesChanged(std::function<void()> changed) { devicesChanged_ = std::move(changed); }
    // The last list names a keyboard another program holds.
    bool keyboardHeldElsewhere() const;

    // Any thread: asks the service to type `chord`, the desktop's input-switch shortcut, for the
    // newest toggle press it reported in the last seconds. False when there is none, or no service.
    bool typeInputSwitch(const KeyChord& chord);

  private:
    static constexpr std::size_t outboxLimit = 256;
    static constexpr int reconnectAttempts = 6;
    static constexpr auto toggleFreshness = std::chrono::seconds(3);

    bool connectNow();
    void disconnect(State state);
    void readable();
    bool handle(std::span<const std::uint8_t> message);
    void handleEffects(std::span<const std::uint8_t> payload);
    void noteToggle(const RoutedEffect& effect);
    void sendEverything();
    void sendRules();
    void sendRoutingState();
    void sendFocus();
    void sendRoles();
    void sendChords();
    void send(std::span<const std::uint8_t> message);
    void flushOutbox();
    void setState(State state, bool canType);
    void scheduleReconnect();
    std::vector<std::pair<Action, KeyChord>> currentChords() const;

    Options options_;
    bool installed_ = false;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::deque<std::vector<std::uint8_t>> outbox_;
    std::vector<std::uint8_t> buffer_;
    QTimer reconnect_;
    int attempts_ = 0;

    State state_ = State::unavailable;
    bool canType_ = false;
    std::uint64_t dropped_ = 0;
    std::vector<std::function<void()>> stateListeners_;
    EffectHandler effectHandler_;

    // What the router follows, kept for a connection made again.
    std::vector<service::WireRule> rules_;
    std::uint64_t generation_ = 0;
    service::RoutingState routing_;
    bool rulesSent_ = false;
    std::optional<service::RoutingState> routingSent_;
    service::Focus focus_;
    bool focusSent_ = false;
    // The rule lists the service may still name in its effects: the newest two.
    std::vector<std::pair<std::uint64_t, std::vector<service::WireRule>>> recentRules_;

    std::vector<InputDeviceStatus> devices_;
    std::uint32_t devicesAsked_ = 0;
    std::uint32_t devicesAnswered_ = 0;
    std::chrono::steady_clock::time_point devicesAt_{};
    std::function<void()> devicesChanged_;

    // Shared with the thread that asks for the input-switch chord.
    mutable std::mutex sendMutex_;
    std::vector<std::pair<Action, KeyChord>> chords_;
    std::optional<KeyChord> inputSwitch_;
    struct Toggle {
        std::uint64_t press;
        std::chrono::steady_clock::time_point at;
    };
    std::deque<Toggle> toggles_;
};

}  // namespace corvantis
