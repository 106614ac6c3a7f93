/*
 * Runs the tap in a child process and judges it from outside: by whether a test keyboard is
 * grabbed, and by the keys that come out of the virtual keyboard. Each check makes its keyboards
 * before it starts the child, waits for the grab, then changes one thing and looks again.
 * Conditions that take time are polled up to a limit, and their results go into one verdict with
 * its details.
 */
#include "SignalChecks.h"

#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "KeyStream.h"
#include "PhysicalKeyboard.h"
#include "TapChild.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

const std::string virtualName(virtualKeyboardIdentity.name);

// The condition is tested before the deadline, so one that already holds succeeds whatever the
// limit.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace

SignalChecks::SignalChecks(CheckList& checks, std::string self) : checks_(checks), self_(std::move(self)) {}

void SignalChecks::run() {
    stopSignalsAreIgnored();
    heldKeyboardIsTakenOnceFreed();
}

void SignalChecks::stopSignalsAreIgnored() {
    auto keyboard = PhysicalKeyboard::create("VM Signal Keyboard");
    if (!checks_.check(keyboard != nullptr, "a keyboard for the signal checks can be made"))
        return;
    TapChild child(self_);
    // With no output the typed text stays empty, which fails the check below.
    auto output = child.ready() ? KeyStream::openByName(virtualName, 5s) : nullptr;
    const bool grabbed = eventually([&] { return keyboard->grabbedByOther(); }, 5s);
    for (int number : {SIGTSTP, SIGTTIN, SIGTTOU})
        ::kill(child.pid(), number);
    // kill() returns before a stop need have taken effect, and stopped() looks only once without
    // waiting.
    std::this_thread::sleep_for(300ms);
    const bool stopped = child.stopped();
    // A stopped process would leave the later SIGTERM pending, and terminate() would use up its 10
    // seconds.
    if (stopped)
        ::kill(child.pid(), SIGCONT);
    keyboard->tap(KEY_A);
    const auto typed = output ? output->collect(2, 3s, 300ms) : std::vector<KeyRecord>{};
    checks_.check(child.ready() && grabbed && !stopped && describe(typed) == "+A -A",
                  "Ctrl+Z, SIGTTIN and SIGTTOU leave the tap running and the keyboard usable",
                  "ready " + std::to_string(child.ready()) + ", grabbed " + std::to_string(grabbed) +
                      ", stopped " + std::to_string(stopped) + ", typed \"" + describe(typed) + "\"");
    // Death by the signal itself gives -1, so 0 means the child handled SIGTERM and exited on its
    // own.
    const int status = child.terminate(10s);
    checks_.check(status == 0 && !keyboard->grabbedByOther(),
                  "SIGTERM ends the program normally and gives the keyboard back",
                  "exit status " + std::to_string(status));
}

void SignalChecks::heldKeyboardIsTakenOnceFreed() {
    auto held = PhysicalKeyboard::create("VM Held Keyboard");
    auto free = PhysicalKeyboard::create("VM Free Keyboard");
    if (!checks_.check(held && free, "keyboards for the held-keyboard check can be made"))
        return;
    // Another program's grab, as a second copy started at the same moment would hold it.
    const int other = ::open(held->node().c_str(), O_RDONLY | O_CLOEXEC);
    // O_CLOEXEC keeps this descriptor out of the child. An inherited copy would hold the grab even
    // after the close below.
    const bool otherGrab = other >= 0 && ::ioctl(other, EVIOCGRAB, 1) == 0;
    TapChild child(self_);
    // Seen before the other grab is released, so the tap is known to work while one keyboard is
    // still busy.
    const bool freeTaken = eventually([&] { return free->grabbedByOther(); }, 5s);
    if (other >= 0)
        ::close(other);  // the other program ends
    // The held keyboard now answers EBUSY only to the tap, once the tap has taken it.
    const bool heldTaken = eventually([&] { return held->grabbedByOther(); }, 10s);
    // Without otherGrab the keyboard was never held, and taking it would prove nothing.
    checks_.check(otherGrab && child.ready() && freeTaken && heldTaken,
                  "a keyboard another program held at start is taken once that program lets go",
                  "other grab " + std::to_string(otherGrab) + ", ready " + std::to_string(child.ready()) +
                      ", free keyboard taken " + std::to_string(freeTaken) + ", held keyboard taken " +
                      std::to_string(heldTaken));
}

}  // namespace corvantis::vmtest
