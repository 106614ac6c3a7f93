#pragma once

#include <string>

namespace corvantis::ListenSocket {

// The socket systemd's socket unit handed over (LISTEN_PID and LISTEN_FDS, the first descriptor
// from 3 on), made non-blocking; -1 when there is none.
int fromSystemd();

// The socket to serve on: systemd's when it passed one, else one made at `path` (started by hand or
// by a test). -1 when neither works; `error` says why.
int open(const std::string& path, std::string& error);

}  // namespace corvantis::ListenSocket
