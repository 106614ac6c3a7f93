#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "InputDeviceStatus.h"
#include "RoutingCore.h"
#include "service/ServiceMessages.h"
#include "service/ServiceSocket.h"

namespace corvantis {

// The one connected program, on the service's main thread. What it says becomes the router's
// snapshot (its rules and settings), the layout's modifier roles and the chords the typist types;
// it may ask for the device list and for a toggle's input-switch chord. A message that is not
// exactly one of the protocol's ends the connection.
class ClientConnection : public QObject {
    Q_OBJECT

  public:
    using DeviceLister = std::function<std::vector<InputDeviceStatus>()>;

    // Takes `fd`; `core` and `devices` must outlive the connection.
    ClientConnection(int fd, service::PeerCredentials peer, RoutingCore& core, DeviceLister devices,
                     QObject* parent = nullptr);
    ~ClientConnection() override;

    int fd() const { return fd_; }
    uid_t uid() const { return peer_.uid; }
    bool greeted() const { return greeted_; }
    // The program has gone, whether or not its end has been read yet.
    bool hungUp() const;

    // A control message (welcome, status, device list), sent now or as soon as the socket takes it.
    void send(std::span<const std::uint8_t> message);

  signals:
    // The program said hello in our protocol version.
    void greetedNow();
    // The program went, or broke the protocol; delete the connection after this.
    void gone();

  private:
    static constexpr std::size_t outboxLimit = 32;

    void readable();
    bool handle(std::span<const std::uint8_t> message);
    bool takeRulesBegin(std::span<const std::uint8_t> payload);
    bool takeRulesPart(std::span<const std::uint8_t> payload);
    bool takeRoutingState(std::span<const std::uint8_t> payload);
    bool takeRoles(std::span<const std::uint8_t> payload);
    bool takeChords(std::span<const std::uint8_t> payload);
    bool takeListDevices(std::span<const std::uint8_t> payload);
    bool takeFocus(std::span<const std::uint8_t> payload);
    // The focus in the slots of `rules`.
    RouterFocus focusIn(const RuleSet& rules) const;
    void listDevicesNow();
    void flushOutbox();
    void end();

    int fd_;
    service::PeerCredentials peer_;
    RoutingCore& core_;
    DeviceLister devices_;
    QSocketNotifier readNotifier_;
    QSocketNotifier writeNotifier_;
    bool greeted_ = false;
    bool ended_ = false;
    std::vector<std::uint8_t> buffer_;
    std::deque<std::vector<std::uint8_t>> outbox_;

    // The rule list being announced, and the newest one complete.
    std::uint64_t incomingGeneration_ = 0;
    std::uint32_t incomingCount_ = 0;
    std::vector<Rule> incoming_;
    std::shared_ptr<const RuleSet> rules_;
    // The rules the router follows, and the program's focused application.
    std::shared_ptr<const RuleSet> published_;
    service::Focus focus_;

    // Device lists cost opening every node, so a program gets at most one per interval.
    static constexpr std::chrono::milliseconds listingInterval{250};
    QTimer listingTimer_;
    std::optional<std::uint32_t> listingRequest_;
    std::chrono::steady_clock::time_point lastListing_{};
};

}  // namespace corvantis
