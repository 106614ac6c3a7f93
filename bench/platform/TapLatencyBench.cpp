// Added latency of the tap's pass-through path: from a key event written into a keyboard's pipe to
// its write on the virtual keyboard, through the reader thread and the handler it calls (pass). Reports the
// median and the 99th percentile of the samples besides the mean time per key.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "TapFakes.h"
#include "input/EvdevTap.h"
#include "input/VirtualKeyboard.h"

namespace corvantis {
namespace {

using Clock = std::chrono::steady_clock;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "tap_latency_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[index];
}

// state.range(0): the evdev key sent. A key with a virtual key goes through the handler; one without
// (KEY_KPLEFTPAREN) is written straight away, which shows the reader's own share.
void passThroughLatency(benchmark::State& state) {
    auto& app = application();
    const auto code = static_cast<unsigned>(state.range(0));
    auto recording = std::make_shared<testing::Recording>();
    // Wakes the main thread when the reader wrote, as a desktop reading the device would be woken.
    recording->onWrite = [&app] {
        QMetaObject::invokeMethod(
            &app, [] {}, Qt::QueuedConnection);
    };
    auto keyboard = std::make_shared<VirtualKeyboard>(testing::recordingFactory(recording));
    auto hub = std::make_shared<testing::FakeDirectory::Hub>();
    testing::FakeKeyboard board("/dev/input/event0");
    hub->plug(board.device());
    EvdevTap tap(keyboard, [hub] { return std::make_unique<testing::FakeDirectory>(hub); });
    if (!tap.install([](const KeyboardEvent&) { return Verdict::pass; }, [] {})) {
        state.SkipWithError("the tap did not install");
        return;
    }

    std::vector<double> samples;
    int value = 1;
    for (auto _ : state) {
        const auto sent = Clock::now();
        board.key(code, value);
        while (recording->size() < 2)  // the key and its SYN_REPORT
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto written = recording->take().front().at;
        samples.push_back(std::chrono::duration<double, std::micro>(written - sent).count());
        value = 1 - value;
    }
    tap.remove();
    state.counters["median_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
}

BENCHMARK(passThroughLatency)->Arg(KEY_A)->Arg(KEY_KPLEFTPAREN)->UseRealTime();

}  // namespace
}  // namespace corvantis
