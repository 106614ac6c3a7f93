#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ClientConnection.h"
#include "RoutingCore.h"
#include "SeatMonitor.h"
#include "service/ServiceMessages.h"
#include "service/ServiceSocket.h"

namespace corvantis {

// The service's main thread: takes connections, serves one program of the user in front at seat0,
// and holds the keyboards only while that user's session is active and unlocked. When the session
// locks, another session comes to the front or the program goes (quits, crashes, is killed), every
// grab is let go and every key held on the virtual keyboard released, so the lock screen, the other
// user or the plain desktop get the keyboard as it is; nothing reaches the program meanwhile.
class InputService : public QObject {
    Q_OBJECT

  public:
    // A connection that arrives before the login manager has answered waits this long at most.
    static constexpr std::chrono::milliseconds seatWait{2000};

    // `listenFd` is taken; `seat` and `core` must outlive the service.
    InputService(int listenFd, SeatMonitor& seat, RoutingCore& core, ClientConnection::DeviceLister devices,
                 QObject* parent = nullptr);
    ~InputService() override;

    bool serving() const { return client_ && core_.running(); }
    bool hasClient() const { return client_ != nullptr; }

  private:
    struct Waiting {
        int fd;
        service::PeerCredentials peer;
    };

    void accept();
    void decide(int fd, const service::PeerCredentials& peer);
    void decideWaiting();
    void refuse(int fd, service::Refusal reason);
    void closeRefused(int fd);
    void greeted();
    void clientGone();
    void seatChanged();
    // Holds or lets go of the keyboards as the seat and the client now stand, and tells the client.
    void reconsider();
    void sendStatus();
    bool canType() const { return canType_.value_or(true); }

    int listenFd_;
    SeatMonitor& seat_;
    RoutingCore& core_;
    ClientConnection::DeviceLister devices_;
    QSocketNotifier listener_;
    std::unique_ptr<ClientConnection> client_;
    std::uint64_t clientSerial_ = 0;
    std::vector<Waiting> waiting_;
    // Refused peers, kept a moment so they read why before the connection ends (a socket closed
    // with their hello unread would reset the connection and lose the answer).
    std::vector<std::unique_ptr<QSocketNotifier>> refused_;
    QTimer waitTimer_;
    std::optional<service::ServiceState> told_;
    std::optional<bool> canType_;
};

}  // namespace corvantis
