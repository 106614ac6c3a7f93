#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvantis::service {

// Where the input service listens (its socket unit's ListenSequentialPacket=);
// CORVANTIS_SERVICE_SOCKET names another for a service started by hand or by a test.
inline constexpr const char* defaultSocketPath = "/run/corvantis/socket";
std::string socketPath();

// The datagrams of one connection, each one whole message. Every call is non-blocking.
enum class SendResult { sent, wouldBlock, failed };
SendResult sendMessage(int fd, std::span<const std::uint8_t> message);

enum class ReceiveResult { message, wouldBlock, closed, failed, oversized };
// One datagram into `buffer`; `size` is its length. A datagram longer than the buffer is consumed and
// reported oversized.
ReceiveResult receiveMessage(int fd, std::span<std::uint8_t> buffer, std::size_t& size);

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};
// Who is at the other end, as the kernel recorded it when the peer connected.
std::optional<PeerCredentials> peerCredentials(int fd);

// A connected, non-blocking client socket; -1 (errno set) when nobody listens there.
int connectTo(const std::string& path);
// A listening socket at `path`, readable and writable by everyone (the service checks each peer
// itself, and tells the refused why); -1 (errno set) on failure.
int listenAt(const std::string& path);

}  // namespace corvantis::service
