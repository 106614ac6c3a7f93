#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace corvantis {

// How the process answers the signals a terminal, a session or a service manager sends it.
namespace ProcessSignals {

// Ctrl+Z (SIGTSTP) and a background read or write on the terminal (SIGTTIN, SIGTTOU) would stop the
// process with the keyboards grabbed: nothing could be typed, not even `fg`. They are ignored. SIGSTOP
// cannot be caught or ignored by any program; a process stopped by it holds its grabs until SIGCONT.
void ignoreJobControlStops();

// A write to a pipe or socket whose reader is gone (a helper that exited, a closed terminal) raises
// SIGPIPE, whose default ends the process on the spot: no keyboard let go, no last change written.
// Ignored, the write fails with EPIPE and the caller handles it. Tools start with it back at default.
void ignoreBrokenPipes();

}  // namespace ProcessSignals

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so the program ends through its
// event loop (ungrabbing the keyboards and writing the last change) instead of dying mid-way. A second
// signal while the first is being handled ends the process at once. One per process.
class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(std::function<void()> onTerminate, QObject* parent = nullptr);
    ~TerminationSignals() override;

  private:
    void received();

    std::function<void()> onTerminate_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace corvantis
