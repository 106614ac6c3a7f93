/*
 * Runs the engine under a fixed load of rules inside a Qt event loop, while a second thread turns
 * input lines into pauses of the main thread. Signal handling and rules are in place before the
 * engine starts, and the reader thread starts only once the engine is running. The two threads
 * meet only through calls queued on the application object.
 */
#include "BenchRemapper.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <thread>

#include "GuestSession.h"
#include "KeyVocabulary.h"
#include "Modifiers.h"
#include "process/ProcessSignals.h"

namespace corvantis::vmtest {
namespace {

// Control+Option+Command with keys 0 to 49: a realistic rule count that plain typing never matches.
std::vector<Rule> nonMatchingRules() {
    std::vector<Rule> rules;
    for (std::int64_t code = 0; code < 50; ++code) {
        Rule rule;
        rule.name = "bench rule " + std::to_string(code);
        rule.enabled = true;
        rule.trigger =
            Trigger(Trigger::Kind::key, code, Modifiers::control | Modifiers::option | Modifiers::command);
        rule.action = Action::copy;
        rules.push_back(rule);
    }
    return rules;
}

// Reads control lines until the input closes; each "stall" sleeps on the main thread.
void listenForStalls() {
    char line[64];
    ssize_t length = 0;
    while ((length = ::read(STDIN_FILENO, line, sizeof line)) > 0) {
        // The buffer has no terminating null, so the view takes its length from read. The prefix
        // test lets the newline through.
        if (std::string_view(line, static_cast<std::size_t>(length)).starts_with("stall")) {
            // Sleeping here would hold up only this reader; the queued call runs on the
            // application's thread. Two queued stalls run one after the other, 4 s in all.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { std::this_thread::sleep_for(std::chrono::seconds(2)); },
                Qt::QueuedConnection);
        }
    }
}

}  // namespace

int runBenchRemapper(GuestSession& session) {
    ProcessSignals::ignoreJobControlStops();
    TerminationSignals termination([] { QCoreApplication::quit(); });
    session.setRules(nonMatchingRules());
    session.engine().start();
    if (!session.engine().running()) {
        std::printf("LATENCY the bench remapper could not start the tap\n");
        return 1;
    }
    // Detached because the thread may sit in read for as long as the input stays open, and a join
    // would hold up the exit.
    std::thread(listenForStalls).detach();
    return QCoreApplication::exec();
}

}  // namespace corvantis::vmtest
