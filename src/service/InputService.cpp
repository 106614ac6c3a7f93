/*
 * Accepts connections and lets one program at a time become the client, judged by the seat's state
 * and the peer's credentials. Peers that come before the seat is known wait for it, and refused
 * ones are kept briefly so they can read the reason. Once the client has greeted, each seat change
 * goes through reconsider, which starts or stops the routing core and tells the client its new
 * state. When the client goes, the core is stopped before the connection is destroyed, since it
 * was started on that connection's descriptor.
 */
#include "InputService.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "ClientPolicy.h"
#include "service/ServiceCodec.h"

namespace corvantis {
namespace {

// An eighth peer may still wait for the seat; a ninth is refused at once.
constexpr std::size_t maxWaiting = 8;
// Beyond this many lingering peers, a refused one is closed right after its answer.
constexpr std::size_t maxRefused = 16;

const char* describe(service::ServiceState state) {
    switch (state) {
        case service::ServiceState::serving:
            return "routing the keyboards";
        case service::ServiceState::locked:
            return "the session is locked, the keyboards are left alone";
        case service::ServiceState::otherSession:
            return "another session is in front, the keyboards are left alone";
    }
    return "?";
}

// For the journal: what the service does, and why, one line per change.
void say(const char* format, auto... values) {
    std::fprintf(stderr, format, values...);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// An empty rule list rather than a null pointer, so whoever reads the snapshot still finds a list.
std::shared_ptr<const RouterSnapshot> emptySnapshot() {
    auto snapshot = std::make_shared<RouterSnapshot>();
    snapshot->rules = std::make_shared<const RuleSet>(std::vector<Rule>{}, 0);
    return snapshot;
}

}  // namespace

InputService::InputService(int listenFd, SeatMonitor& seat, RoutingCore& core,
                           ClientConnection::DeviceLister devices, QObject* parent)
    : QObject(parent),
      listenFd_(listenFd),
      seat_(seat),
      core_(core),
      devices_(std::move(devices)),
      listener_(listenFd, QSocketNotifier::Read) {
    connect(&listener_, &QSocketNotifier::activated, this, &InputService::accept);
    waitTimer_.setSingleShot(true);
    // The first waiting peer starts the timer and later ones don't restart it: one that comes 1.5
    // seconds after the first is refused half a second later if the seat is still unknown.
    connect(&waitTimer_, &QTimer::timeout, this, [this] {
        for (const auto& waiting : std::exchange(waiting_, {}))
            refuse(waiting.fd, service::Refusal::noSeat);
    });
    seat_.onChanged([this] { seatChanged(); });
}

InputService::~InputService() {
    // Stopped first, while the client's socket is still open; client_ is destroyed with the other
    // members, after this body.
    core_.stop();
    for (const auto& notifier : refused_)
        ::close(static_cast<int>(notifier->socket()));
    for (const auto& waiting : waiting_)
        ::close(waiting.fd);
    ::close(listenFd_);
}

// Takes every queued connection in one go and ends when accept4 fails, so the listening socket has
// to be non-blocking or this would hang the main thread.
void InputService::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const auto peer = service::peerCredentials(fd);
        if (!peer) {
            ::close(fd);
            continue;
        }
        if (seat_.state().known) {
            decide(fd, *peer);
        } else if (waiting_.size() < maxWaiting) {
            waiting_.push_back({fd, *peer});
            if (!waitTimer_.isActive())
                waitTimer_.start(seatWait);
        } else {
            refuse(fd, service::Refusal::noSeat);
        }
    }
}

void InputService::decide(int fd, const service::PeerCredentials& peer) {
    // A program that has just gone may not have been read to its end yet; it is not in the way.
    if (client_ && client_->hungUp())
        clientGone();
    // A client dropped just above has left client_ null, so its successor isn't refused on its
    // account.
    if (const auto refusal = ClientPolicy::refusal(peer.uid, seat_.state(), client_ != nullptr)) {
        say("corvantisd: refused the program %d of user %u (reason %d)", static_cast<int>(peer.pid),
            static_cast<unsigned>(peer.uid), static_cast<int>(*refusal));
        refuse(fd, *refusal);
        return;
    }
    say("corvantisd: serving the program %d of user %u", static_cast<int>(peer.pid),
        static_cast<unsigned>(peer.uid));
    client_ = std::make_unique<ClientConnection>(fd, peer, core_, devices_);
    const std::uint64_t serial = ++clientSerial_;
    connect(client_.get(), &ClientConnection::greetedNow, this, &InputService::greeted);
    // Later, not from inside the connection's own handler; by then another may have taken its place
    // (even at the same address, hence the number).
    connect(
        client_.get(), &ClientConnection::gone, this,
        [this, serial] {
            // If client 5 goes and client 6 is accepted before this queued call runs, 5 no longer
            // equals clientSerial_ and client 6 stays.
            if (client_ && clientSerial_ == serial)
                clientGone();
        },
        Qt::QueuedConnection);
}

void InputService::decideWaiting() {
    waitTimer_.stop();
    // The list is emptied before the peers are judged, in order of arrival. Of two that both
    // qualify, the first becomes the client and the second hears anotherClient, unless the first
    // has already hung up.
    for (const auto& waiting : std::exchange(waiting_, {}))
        decide(waiting.fd, waiting.peer);
}

// Takes over the descriptor: it is closed here, or later through closeRefused. Shutting down the
// writing side lets the peer see the end right after the answer while its own data can still be
// read.
void InputService::refuse(int fd, service::Refusal reason) {
    std::array<std::uint8_t, service::headerSize + 8> message{};
    const std::size_t size = service::encode(service::Refused{reason}, message);
    service::sendMessage(fd, std::span(message).first(size));
    ::shutdown(fd, SHUT_WR);
    if (refused_.size() >= maxRefused) {
        ::close(fd);
        return;
    }
    // Whatever the peer still sends is read and dropped until it hangs up, or for a second at most.
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] {
        std::array<std::uint8_t, 256> ignored{};
        std::size_t length = 0;
        for (;;) {
            const auto result = service::receiveMessage(fd, ignored, length);
            if (result == service::ReceiveResult::wouldBlock)
                return;
            // Complete and oversized messages are both thrown away and reading goes on; any other
            // result, such as the peer's end, closes the socket.
            if (result != service::ReceiveResult::message && result != service::ReceiveResult::oversized)
                break;
        }
        closeRefused(fd);
    });
    refused_.push_back(std::move(notifier));
    QTimer::singleShot(std::chrono::seconds(1), this, [this, fd] { closeRefused(fd); });
}

// Reached from the peer's hang-up and from the one-second timer; a descriptor no longer listed is
// left alone.
void InputService::closeRefused(int fd) {
    const auto found = std::find_if(refused_.begin(), refused_.end(),
                                    [fd](const auto& notifier) { return notifier->socket() == fd; });
    if (found == refused_.end())
        return;
    // The notifier goes before the descriptor is closed, so it doesn't watch a number the system
    // may already have given to another socket.
    refused_.erase(found);
    ::close(fd);
}

void InputService::greeted() {
    reconsider();
}

// Publishing the empty snapshot keeps this program's rules from applying to the next one, and
// clearing told_ makes the next client's first message a Welcome again.
void InputService::clientGone() {
    say("corvantisd: the program has gone; the keyboards are left alone");
    // Released first: from here on the desktop has the plain keyboard.
    core_.stop();
    core_.publish(emptySnapshot());
    client_.reset();
    told_.reset();
}

void InputService::seatChanged() {
    // Any known state settles the waiting peers, even one with nobody in front; they are then
    // refused as otherUser.
    if (seat_.state().known && !waiting_.empty())
        decideWaiting();
    reconsider();
}

// Can be called at any time and acts on differences only. The core is started before the message
// is built, so a Welcome already says whether typing works. While the state is serving but the
// core isn't running, each call tries to start it again.
void InputService::reconsider() {
    if (!client_ || !client_->greeted())
        return;
    const auto state = ClientPolicy::stateFor(client_->uid(), seat_.state());
    if (state == service::ServiceState::serving && !core_.running()) {
        canType_ = core_.start(client_->fd());
        if (!*canType_)
            say("corvantisd: cannot make the virtual keyboard or read the keyboards: nothing is routed");
    } else if (state != service::ServiceState::serving && core_.running()) {
        // The rules stay for when the session is back in front; what the router owed or held goes.
        core_.stop();
    }
    // An empty told_ equals no state, so a newly greeted client gets its Welcome whatever the
    // state is; after that only a changed state is sent, as a Status.
    if (told_ == state)
        return;
    say("corvantisd: %s", describe(state));
    std::array<std::uint8_t, service::headerSize + 16> message{};
    if (!told_) {
        client_->send(std::span(message).first(
            service::encode(service::Welcome{service::protocolVersion, state, canType()}, message)));
    } else {
        client_->send(std::span(message).first(
            service::encode(service::Status{state, canType(), core_.dropped()}, message)));
    }
    told_ = state;
}

}  // namespace corvantis
