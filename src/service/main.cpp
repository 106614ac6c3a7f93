// corvantisd: the input service. Holds the keyboards for the Corvantis program of the user in front at
// seat0, as a system service of its own user (see data/systemd/corvantisd.service).
//
//   corvantisd [--listen PATH]
//
// Serves on the socket systemd hands over, else listens at PATH (default /run/corvantis/socket, or
// CORVANTIS_SERVICE_SOCKET).
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "InputService.h"
#include "ListenSocket.h"
#include "LogindSeatMonitor.h"
#include "RoutingCore.h"
#include "input/EvdevDeviceInventory.h"
#include "process/ProcessSignals.h"
#include "service/ServiceSocket.h"

namespace {

int usage() {
    std::fprintf(stderr, "Usage: corvantisd [--listen PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = corvantis::service::socketPath();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--listen") == 0 && i + 1 < argc)
            path = argv[++i];
        else
            return usage();
    }
    QCoreApplication app(argc, argv);
    corvantis::ProcessSignals::ignoreJobControlStops();
    corvantis::TerminationSignals termination([] { QCoreApplication::quit(); });

    std::string error;
    const int listenFd = corvantis::ListenSocket::open(path, error);
    if (listenFd < 0) {
        std::fprintf(stderr, "corvantisd: %s\n", error.c_str());
        return 1;
    }
    corvantis::RoutingCore core;
    corvantis::LogindSeatMonitor seat;
    corvantis::InputService service(
        listenFd, seat, core, [&core] { return corvantis::EvdevDeviceInventory(core.tap()).devices(); });
    return QCoreApplication::exec();
}
