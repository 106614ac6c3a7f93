#include "process/ProcessSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace corvantis {

namespace {

constexpr std::array terminationSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler may only write to it; the main thread reads it.
int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t pending = 0;

void onSignal(int number) {
    if (pending != 0) {
        // Asked twice: the orderly end is stuck, so the default action (ending the process) follows.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    pending = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : terminationSignals)
        ::sigaction(number, &action, nullptr);
}

}  // namespace

void ProcessSignals::ignoreJobControlStops() {
    for (int number : {SIGTSTP, SIGTTIN, SIGTTOU})
        ::signal(number, SIG_IGN);
}

void ProcessSignals::ignoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

TerminationSignals::TerminationSignals(std::function<void()> onTerminate, QObject* parent)
    : QObject(parent), onTerminate_(std::move(onTerminate)) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::received);
    pending = 0;
    install(onSignal);
}

TerminationSignals::~TerminationSignals() {
    install(SIG_DFL);
    notifier_.reset();
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void TerminationSignals::received() {
    char buffer[16];
    while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    if (onTerminate_)
        onTerminate_();
}

}  // namespace corvantis
