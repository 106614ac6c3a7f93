/*
 * Checks the input service's promises from outside: who may read keyboards, who may connect, what
 * happens while the seat is away, and what happens while the client is stopped. The checks run one
 * after another on one shared set of parts, and relisten() brings back routed keys and empty
 * streams between them. Work that needs an ordinary user runs in a forked child and reports
 * through its exit status. Engine calls go through onMain, so run() belongs on a thread other than
 * the main one. Verdicts come from two record streams, one for the physical node and one for the
 * virtual keyboard.
 */
#include "ServiceChecks.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/input.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "MainThread.h"
#include "OutputWaits.h"
#include "TapChild.h"
#include "service/ServiceCodec.h"
#include "service/ServiceSocket.h"

namespace corvantis::vmtest {
namespace {

using namespace std::chrono_literals;

// Runs `work` in a child process as the seat's ordinary user (not in the input group); its exit status.
template <typename Work>
int asSeatUser(Work work) {
    // The work runs in a copy of this process, so changes to captured variables never reach the
    // parent. The exit status keeps eight bits: a -1 returned by firstAnswer arrives here as 255.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {ServiceGuest::seatUser};
        // Groups go first and the uid last, because a process that has given up root may no longer
        // change its groups. Setting the real, effective and saved ids together leaves no way back
        // to root. Exit 100 marks a failed switch, which the callers' comparisons count as a
        // failed check.
        if (::setgroups(1, groups) != 0 ||
            ::setresgid(ServiceGuest::seatUser, ServiceGuest::seatUser, ServiceGuest::seatUser) != 0 ||
            ::setresuid(ServiceGuest::seatUser, ServiceGuest::seatUser, ServiceGuest::seatUser) != 0)
            ::_exit(100);
        ::_exit(work());
    }
    int status = 0;
    // A child ended by a signal gives -1, a value no exit status can have.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Connects, says hello, and reads the service's first answer: the refusal's reason, 0 for a welcome,
// -1 for nothing.
int firstAnswer(const std::string& socket) {
    const int fd = service::connectTo(socket);
    if (fd < 0)
        return -1;
    std::array<std::uint8_t, 64> message{};
    // encode returns the length it wrote, so just that part of the 64 bytes is sent.
    service::sendMessage(fd, std::span(message).first(service::encode(service::Hello{}, message)));
    pollfd ready{fd, POLLIN, 0};
    // Stays -1 on a timeout, a failed receive, an unexpected message type or a refusal whose
    // payload does not decode.
    int answer = -1;
    if (::poll(&ready, 1, 3000) > 0) {
        std::vector<std::uint8_t> buffer(service::maxMessageSize);
        std::size_t size = 0;
        if (service::receiveMessage(fd, buffer, size) == service::ReceiveResult::message) {
            const auto header = service::readHeader(std::span(buffer).first(size));
            service::Refused refused;
            if (header && header->type == service::MessageType::welcome)
                answer = 0;
            else if (header && header->type == service::MessageType::refused &&
                     service::decode(header->payload, refused))
                answer = static_cast<int>(refused.reason);
        }
    }
    ::close(fd);
    return answer;
}

bool contains(const std::vector<KeyRecord>& records, unsigned code) {
    return std::any_of(records.begin(), records.end(), [&](const KeyRecord& r) { return r.code == code; });
}

// `key` went down and up once, with exactly `modifiers` down beside it each time.
bool typedOnceWith(const std::vector<KeyRecord>& records, unsigned key, const std::set<unsigned>& modifiers) {
    // For Control+C the press has {Control, C} down after it and the release {Control}; with C
    // erased both equal {Control}. An auto-repeat has a nonzero value and counts as a second
    // press, so a repeating key fails.
    int downs = 0;
    int ups = 0;
    for (const KeyRecord& record : records) {
        if (record.code != key)
            continue;
        std::set<unsigned> others = record.downAfter;
        others.erase(key);
        if (others != modifiers)
            return false;
        (record.value ? downs : ups) += 1;
    }
    return downs == 1 && ups == 1;
}

}  // namespace

// The order matters: the refusal check needs this program connected as the client and user 0 in
// front, both suspensions put the seat back before they end, and the last check swaps the client
// for a child process before taking its place again.
void ServiceChecks::run() {
    seatUserCannotReadOrType();
    othersAreRefused();
    suspendedFor("locking the session", "lock", "unlock");
    suspendedFor("another user's session coming to the front",
                 "active " + std::to_string(ServiceGuest::seatUser), "active 0");
    stoppedProgramStillTypes();
}

// With the package's rules nobody but the service reads a keyboard or writes uinput: not the seat's
// user, whose every program (a shell, a user service) would otherwise be a keylogger and a typist.
void ServiceChecks::seatUserCannotReadOrType() {
    std::vector<std::string> nodes;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/input")) {
        if (entry.path().filename().string().starts_with("event"))
            nodes.push_back(entry.path().string());
    }
    const int readable = asSeatUser([&] {
        int opened = 0;
        for (const auto& node : nodes) {
            const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
            // Any failure other than EACCES counts against the check too: a node that could not be
            // opened for another reason says nothing about permissions.
            if (fd >= 0 || errno != EACCES)
                ++opened;
            if (fd >= 0)
                ::close(fd);
        }
        return opened;
    });
    // Zero readable nodes would also be the result of an empty list, hence the demand for at least
    // two.
    p_.checks.check(readable == 0 && nodes.size() >= 2,
                    "the seat's user can read none of the " + std::to_string(nodes.size()) +
                        " event nodes, our virtual keyboard's included",
                    std::to_string(readable) + " could be opened");
    const int typist = asSeatUser([] {
        const int fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK);
        const bool refused = fd < 0 && errno == EACCES;
        if (fd >= 0)
            ::close(fd);
        // Zero is returned for a permission refusal alone, so a missing device node fails the
        // check as well.
        return refused ? 0 : 1;
    });
    p_.checks.check(typist == 0, "the seat's user cannot open /dev/uinput",
                    "status " + std::to_string(typist));
}

void ServiceChecks::othersAreRefused() {
    const std::string socket = p_.service.socket();
    // The seat's user is not in front here, so its connection meets the user test.
    const int stranger = asSeatUser([&] { return firstAnswer(socket); });
    p_.checks.check(stranger == static_cast<int>(service::Refusal::otherUser),
                    "a process of a user not in front is refused, and told why",
                    "answer " + std::to_string(stranger));
    // This process runs as the user in front, so the one ground left for refusing it is the
    // engine's existing connection.
    const int second = firstAnswer(socket);
    p_.checks.check(second == static_cast<int>(service::Refusal::anotherClient),
                    "a second program of the user in front is refused while the first is connected",
                    "answer " + std::to_string(second));
}

void ServiceChecks::suspendedFor(const std::string& name, const std::string& away, const std::string& back) {
    // With monitoring on, a key that reached the program while suspended would add to events();
    // the two snapshots are compared below.
    onMain([&] { p_.session.engine().setMonitoring(true); });
    std::this_thread::sleep_for(settleTime);
    p_.keyboard.press(KEY_A);
    const auto held = p_.output.collect(1, outputTimeout, quietSpell);
    const auto eventsBefore = onMain([&] { return p_.session.engine().events(); });

    const std::int64_t asked = monotonicNow();
    const bool told = p_.service.seat(away);
    const auto released = p_.output.collectUntil(KEY_A, 0, outputTimeout);
    // Zero means no release came; `took` is then meaningless, which is why the check tests
    // releasedAt as well.
    const std::int64_t releasedAt = released.empty() ? 0 : released.back().kernelTime;
    const bool ungrabbed = !p_.keyboard.grabbedByOther();
    // Meanwhile the desktop (the lock screen, the other user) reads the keyboard itself, and the
    // program hears of nothing typed.
    p_.direct.drain(0ms);
    // A is still physically down although the virtual keyboard has let it go, so this release and
    // the F1 tap make the three records expected on the node: -A +F1 -F1.
    p_.keyboard.release(KEY_A);
    p_.keyboard.tap(KEY_F1);
    const auto direct = p_.direct.collect(3, outputTimeout, quietSpell);
    const auto throughUs = p_.output.collect(1, 300ms, 0ms);
    // Gives a stray event time to arrive before the second snapshot.
    std::this_thread::sleep_for(settleTime);
    const auto eventsAfter = onMain([&] { return p_.session.engine().events(); });

    const bool returned = p_.service.seat(back) && relisten();
    onMain([&] { p_.session.engine().setMonitoring(false); });
    const std::int64_t took = releasedAt - asked;
    // Times are in nanoseconds: the limit is 100 ms, and dividing by 1000 gives the microseconds
    // in the message.
    p_.checks.check(told && describe(held) == "+A" && releasedAt != 0 && took < 100'000'000 && ungrabbed,
                    name + " releases the held key and every grab within 100 ms",
                    "held \"" + describe(held) + "\", released after " + std::to_string(took / 1000) +
                        " µs, grabbed " + std::to_string(!ungrabbed));
    p_.checks.check(describe(direct) == "-A +F1 -F1" && throughUs.empty() && eventsAfter == eventsBefore,
                    "meanwhile the keys reach the desktop directly and nothing reaches the program",
                    "keyboard node saw \"" + describe(direct) + "\", virtual keyboard \"" +
                        describe(throughUs) + "\", monitor lines " +
                        std::to_string(eventsAfter.size() - eventsBefore.size()) + " more");
    p_.checks.check(returned, "when the session is back in front, the keyboards are routed again");
    p_.checks.note("SERVICE: " + name + " released the keyboard " + std::to_string(took / 1000) +
                   " µs after logind said so");
}

// Taps Z until it comes out of the virtual keyboard and the physical node is grabbed, trying for
// about 5 s. One tap would not do, since routing resumes at a moment the checks cannot see.
bool ServiceChecks::relisten() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        p_.keyboard.tap(KEY_Z);
        if (contains(p_.output.collect(2, 300ms, 0ms), KEY_Z) && p_.keyboard.grabbedByOther()) {
            // Leftovers of earlier taps would otherwise be counted by the next check.
            p_.output.drain(quietSpell);
            p_.direct.drain(0ms);
            return true;
        }
    }
    return false;
}

// A program stopped by a debugger or SIGSTOP keeps its connection: keys and the shortcuts rules type
// go on, only what the program itself does waits.
void ServiceChecks::stoppedProgramStillTypes() {
    // One program is served at a time, so this one steps aside before the child connects.
    onMain([&] { p_.session.engine().stop(); });
    TapChild child(p_.self, {"--shift-f1-copies"});
    const bool ready = child.spawned() && child.ready();
    // Proves that keys are routed with the child as client before it is stopped.
    const bool routed = ready && relisten();
    ::kill(child.pid(), SIGSTOP);
    const auto stoppedAt = std::chrono::steady_clock::now();
    std::vector<KeyRecord> got;
    // Each tap's two records are collected before the next tap, which keeps the letters apart.
    for (unsigned key : {KEY_Q, KEY_W, KEY_E}) {
        p_.keyboard.tap(key);
        const auto some = p_.output.collect(2, outputTimeout, 0ms);
        got.insert(got.end(), some.begin(), some.end());
    }
    p_.keyboard.chord({KEY_LEFTSHIFT}, KEY_F1);
    // The quiet spell also gathers anything typed beyond the eight records, so extra output fails
    // the comparisons below.
    const auto copy = p_.output.collect(8, outputTimeout, quietSpell);
    got.insert(got.end(), copy.begin(), copy.end());
    // Sleeps for what is left of the 5 s: after 1.2 s of typing, 3.8 s more. A negative remainder
    // returns at once. R is then typed after a full 5 s stop.
    std::this_thread::sleep_for(5s - (std::chrono::steady_clock::now() - stoppedAt));
    p_.keyboard.tap(KEY_R);
    const auto late = p_.output.collect(2, outputTimeout, quietSpell);
    got.insert(got.end(), late.begin(), late.end());
    // Read before SIGCONT, so it shows that the child was still stopped when the last key came
    // out.
    const bool stillStopped = child.stopped();
    ::kill(child.pid(), SIGCONT);
    child.kill();
    // R follows the chord, so its empty modifier set also shows that neither Shift nor Control
    // stayed down.
    const bool typed = typedOnceWith(got, KEY_Q, {}) && typedOnceWith(got, KEY_W, {}) &&
                       typedOnceWith(got, KEY_E, {}) && typedOnceWith(got, KEY_R, {});
    // Exactly Control beside C means that the Shift held on the physical keyboard must not show in
    // the copy.
    const bool copied = typedOnceWith(got, KEY_C, {KEY_LEFTCTRL}) && !contains(got, KEY_F1);
    p_.checks.check(ready && routed && stillStopped && typed && copied,
                    "with the program stopped for 5 s, typing and a Shift+F1 copy rule go on",
                    "ready " + std::to_string(ready) + ", routed " + std::to_string(routed) + ", stopped " +
                        std::to_string(stillStopped) + ", got \"" + describe(got) + "\"");
    // The checks' own program is the client again.
    onMain([&] { p_.session.engine().start(); });
    // Waits for this program's keys to be routed again and empties both streams for whatever runs
    // next.
    relisten();
}

}  // namespace corvantis::vmtest
