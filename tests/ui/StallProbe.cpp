// Measures how long the main thread goes without running its event loop while the window opens the
// Settings page and while volume steps run, with the session's real input-method framework and sound
// server (whatever the environment points at) behind an otherwise fake platform. Not a test: prints
// figures, run by bench/main-thread-stall.sh on private services.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "AppModel.h"
#include "FakePermissions.h"
#include "FakePlatform.h"
#include "InputSources.h"
#include "Rule.h"
#include "Volume.h"
#include "audio/PulseAudioOutput.h"
#include "inputsources/DesktopInputSources.h"
#include "shell/ContentView.h"

using namespace corvantis;

namespace {

// The longest gap between two turns of the main thread's event loop since the last reset.
class StallProbe {
  public:
    StallProbe() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void reset() {
        longest_ = 0;
        last_.start();
        timer_.start();
    }
    double longestMs() {
        tick();
        return static_cast<double>(longest_) / 1e6;
    }

  private:
    void tick() {
        longest_ = std::max(longest_, last_.nsecsElapsed());
        last_.start();
    }
    QTimer timer_;
    QElapsedTimer last_;
    qint64 longest_ = 0;
};

// Runs the event loop for `ms` the way the program does, with no action of its own.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void syncCosts(InputSourceService& sources, AudioOutput& audio) {
    QElapsedTimer timer;
    timer.start();
    const auto listed = InputSources::sources(sources);
    std::printf(
        "listing the input sources synchronously (the main thread's wait when it asked): %.1f ms, "
        "%zu sources\n",
        msSince(timer), listed.size());
    timer.start();
    QString notice;
    try {
        notice = Volume::change(audio, -0.01F);
    } catch (const std::exception&) {
        notice = QStringLiteral("failed");
    }
    std::printf("one volume step synchronously: %.1f ms (%s)\n", msSince(timer), qPrintable(notice));
}

void openSettings(AppModel& model, StallProbe& probe) {
    ContentView view(model);
    view.resize(1000, 700);
    view.show();
    QTest::qWait(200);
    probe.reset();
    QElapsedTimer timer;
    timer.start();
    view.setPage(ContentView::settingsPage);
    auto* english = view.findChild<QWidget*>(QStringLiteral("englishSourcePicker"))->findChild<QComboBox*>();
    const bool filled = QTest::qWaitFor([&] { return english->isEnabled(); }, 30000);
    std::printf("opening Settings: longest main-thread stall %.1f ms; pickers filled after %.1f ms%s\n",
                probe.longestMs(), msSince(timer), filled ? "" : " (never)");
}

void volumeSteps(AppModel& model, StallProbe& probe, int steps) {
    Rule rule;
    rule.name = "Quieter";
    rule.action = Action::volumeDown;
    int notices = 0;
    QObject::connect(&model.store(), &Store::noticeChanged, [&] { ++notices; });
    probe.reset();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < steps; ++i) {
        model.runner().run(rule, model.store().config().settings);
        idle(300);  // past the repeat guard
    }
    // The figure below is printed either way, with the last notice that did arrive.
    static_cast<void>(QTest::qWaitFor([&] { return notices >= steps; }, 30000));
    std::printf("%d volume steps: longest main-thread stall %.1f ms; last notice \"%s\" after %.1f ms\n",
                steps, probe.longestMs(), qPrintable(model.store().notice()), msSince(timer));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto platform = makeFakePlatform();
    static_cast<FakePermissions*>(platform->permissions.get())->grantAll(true);
    platform->inputSources = std::make_unique<DesktopInputSources>([](const std::string&) { return false; });
    platform->audio = std::make_unique<PulseAudioOutput>();
    syncCosts(*platform->inputSources, *platform->audio);
    AppModel model(std::move(platform));
    StallProbe probe;
    probe.reset();
    idle(3000);
    std::printf("idle for 3 s (the floor this machine gives): longest main-thread stall %.1f ms\n",
                probe.longestMs());
    openSettings(model, probe);
    volumeSteps(model, probe, 10);
    return 0;
}
