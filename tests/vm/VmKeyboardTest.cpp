// The guest side of scripts/vm-test.sh: drives the real Linux keyboard path inside a virtual machine
// with a real kernel and prints one verdict per check, then "VMTEST RESULT: PASS" or "FAIL". Run with
// --tap-child it is the process that the kill check starts and kills: it only runs the tap. Run with
// --latency [--keyd=PATH] it measures remappers from outside instead (bench/vm-latency.sh), the
// shipped input service and program as the Corvantis one.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CheckList.h"
#include "GuestPlatform.h"
#include "GuestSession.h"
#include "KeyVocabulary.h"
#include "KeyboardChecks.h"
#include "LatencyBench.h"
#include "LayoutChecks.h"
#include "Modifiers.h"
#include "ServiceGuest.h"
#include "SignalChecks.h"
#include "process/ProcessSignals.h"

namespace {

// A check that hangs must still end with a verdict on the console.
void onWatchdog(int) {
    const char message[] = "\nVMTEST RESULT: FAIL the checks hung\n";
    [[maybe_unused]] auto written = ::write(STDOUT_FILENO, message, sizeof message - 1);
    ::_exit(3);
}

std::string executablePath() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

int runLatencyBench(int argc, char** argv, corvantis::vmtest::ServiceGuest& service) {
    corvantis::vmtest::LatencyBench bench(executablePath(), service,
                                          std::vector<std::string>(argv + 2, argv + argc));
    const bool measured = bench.run();
    std::printf(measured ? "VMTEST RESULT: PASS\n"
                         : "VMTEST RESULT: FAIL the latency could not be measured\n");
    std::fflush(stdout);
    return measured ? 0 : 1;
}

// corvantisd of the same build tree.
std::string servicePath() {
    const std::string self = executablePath();
    return self.substr(0, self.rfind('/')) + "/../../src/service/corvantisd";
}

int runTapChild(corvantis::vmtest::GuestSession& session, bool shiftF1Copies) {
    // As the application sets itself up: stops ignored, termination through the event loop.
    corvantis::ProcessSignals::ignoreJobControlStops();
    corvantis::TerminationSignals termination([] { QCoreApplication::quit(); });
    if (shiftF1Copies) {
        corvantis::Rule copy;
        copy.name = "Shift F1 copies";
        copy.enabled = true;
        copy.trigger = corvantis::Trigger(corvantis::Trigger::Kind::key, corvantis::KeyCode::f1,
                                          corvantis::Modifiers::shift);
        copy.action = corvantis::Action::copy;
        session.setRules({copy});
    }
    session.engine().start();
    // Ready once the service serves it.
    for (int i = 0; i < 250 && session.engine().status() != QStringLiteral("Listening · all keyboards");
         ++i) {
        QCoreApplication::processEvents();
        ::usleep(20000);
    }
    std::printf(session.engine().status() == QStringLiteral("Listening · all keyboards") ? "READY\n"
                                                                                         : "FAILED\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGALRM, onWatchdog);
    // The keyboards are the input service's; the checks' program is its client, as the shipped one is.
    // A child started for a check finds the service its parent started.
    std::unique_ptr<corvantis::vmtest::ServiceGuest> service;
    const bool latency = argc > 1 && std::strcmp(argv[1], "--latency") == 0;
    if (argc == 1 || latency) {
        // Startup of every block's remapper is slow under emulation; the whole run stays bounded.
        ::alarm(latency ? 1500 : 240);
        std::string error;
        service = corvantis::vmtest::ServiceGuest::start(servicePath(), error);
        if (!service) {
            std::printf("VMTEST RESULT: FAIL the input service could not be set up: %s\n", error.c_str());
            std::fflush(stdout);
            return 1;
        }
        if (latency)
            return runLatencyBench(argc, argv, *service);
    }
    QCoreApplication app(argc, argv);
    // The session reads its keyboard layout from a file the layout checks change.
    qputenv("CORVANTIS_KEYBOARD_DEFAULTS",
            corvantis::vmtest::LayoutChecks::prepareDefaultsFile().toLocal8Bit());
    corvantis::vmtest::GuestSession session(corvantis::vmtest::makeGuestPlatform());
    if (argc > 1 && std::strcmp(argv[1], "--tap-child") == 0)
        return runTapChild(session, argc > 2 && std::strcmp(argv[2], "--shift-f1-copies") == 0);

    corvantis::vmtest::CheckList checks;
    std::thread driver([&] {
        corvantis::vmtest::KeyboardChecks(session, checks, executablePath(), *service).run();
        corvantis::vmtest::SignalChecks(checks, executablePath()).run();
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    driver.join();

    std::printf("vm checks: %d passed, %d failed\n", checks.passes(), checks.failures());
    if (checks.failures() == 0 && checks.passes() > 0)
        std::printf("VMTEST RESULT: PASS\n");
    else
        std::printf("VMTEST RESULT: FAIL %d checks failed\n", checks.failures());
    std::fflush(stdout);
    return checks.failures() == 0 ? 0 : 1;
}
