#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "AppModel.h"
#include "CommandLine.h"
#include "FontCacheWarmUp.h"
#include "HeapPrefault.h"
#include "LinuxPlatform.h"
#include "SelfTests.h"
#include "Version.h"
#include "desktop/DesktopColourScheme.h"
#include "desktop/SessionBusInstance.h"
#include "process/ProcessSignals.h"
#include "process/RuntimeDirLock.h"
#include "shell/ContentView.h"
#include "shell/QtFilePanels.h"
#include "shell/Shell.h"
#include "theme/Theme.h"

namespace {

// About what the main thread's heap grows by until the window's first frame.
constexpr std::size_t firstFrameHeapBytes = 3 << 20;
// When the keyboard layout is followed at the latest, drawn or not.
constexpr std::chrono::seconds layoutStartLimit{2};

// What the launch does once the session bus has answered: -1 to go on as the running program,
// otherwise the exit code to end with. A running copy also holds the runtime-folder lock, so that a
// copy started without the bus and one started with it still exclude each other.
int exitCodeForSecondLaunch(corvantis::SessionBusInstance::Claim claim, corvantis::RuntimeDirLock& lock) {
    using Claim = corvantis::SessionBusInstance::Claim;
    if (claim == Claim::handedOver) {
        return 0;
    }
    if (claim == Claim::unresponsive) {
        std::fprintf(stderr,
                     "Corvantis is already running but did not answer; not starting a second copy.\n");
        return 1;
    }
    const auto locked = lock.acquire();
    if (locked == corvantis::RuntimeDirLock::Result::heldByAnother) {
        std::fprintf(stderr, "Corvantis is already running; not starting a second copy.\n");
        return 1;
    }
    if (claim == Claim::foreignOwner) {
        std::fprintf(stderr, "Corvantis: the session bus name %s belongs to another user; starting anyway.\n",
                     qPrintable(corvantis::SessionBusInstance::defaultName));
    }
    if (claim == Claim::noBus && locked == corvantis::RuntimeDirLock::Result::unavailable) {
        std::fprintf(stderr,
                     "Corvantis: no session bus and no private XDG_RUNTIME_DIR; a second launch will start "
                     "another copy.\n");
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto exitStatus = corvantis::answerCommandLine(argc, argv)) {
        return *exitStatus;
    }
    // Decided before anything of the application exists: the checks need no window, no device and
    // must never touch the user's configuration.
    if (corvantis::selfTestRequested(argc, argv)) {
        corvantis::runOfflineChecks();
        return 0;
    }

    // Before any thread exists, so that none of them can be stopped with the keyboards grabbed.
    corvantis::ProcessSignals::ignoreJobControlStops();
    corvantis::HeapPrefault heap(firstFrameHeapBytes);
    QApplication app(argc, argv);
    // Not sooner: loading the font configuration takes a processor from the display connection's
    // round trips, and nothing before the theme needs it.
    corvantis::FontCacheWarmUp fontCaches;
    QApplication::setApplicationName(QStringLiteral("Corvantis"));
    QApplication::setApplicationVersion(QLatin1String(corvantis::versionText));
    QApplication::setDesktopFileName(QStringLiteral("corvantis"));

    // A second launch only brings the running program's window forward: two taps would fight over
    // the keyboards.
    corvantis::SessionBusInstance instance;
    corvantis::RuntimeDirLock lock;
    if (const int exitCode = exitCodeForSecondLaunch(instance.claim(), lock); exitCode >= 0) {
        return exitCode;
    }

    // The desktop's light or dark preference is asked for now and read once the model is built, so
    // a running portal answers meanwhile; one the bus would have to start is asked after first paint.
    corvantis::DesktopColourScheme colourScheme;
    // Ends through the event loop, so the keyboards are let go and the last change is written.
    corvantis::TerminationSignals termination([] { QApplication::quit(); });
    auto platform = corvantis::makeLinuxPlatform();
    platform->filePanels = std::make_unique<corvantis::QtFilePanels>();
    corvantis::AppModel model(std::move(platform));
    // Without a portal, what the platform theme's palette says.
    const bool dark = colourScheme.firstAnswer().value_or(corvantis::Theme::paletteIsDark(app.palette()));
    corvantis::Theme::setScheme(dark ? corvantis::Theme::Scheme::dark : corvantis::Theme::Scheme::light);
    fontCaches.finish();
    corvantis::Theme::apply(app);
    QObject::connect(&colourScheme, &corvantis::DesktopColourScheme::changed, &app, [&app](bool prefersDark) {
        using Scheme = corvantis::Theme::Scheme;
        corvantis::Theme::switchScheme(app, prefersDark ? Scheme::dark : Scheme::light);
    });
    corvantis::ContentView window(model);
    corvantis::Shell shell(model, window);
    QObject::connect(&window, &corvantis::ContentView::firstPainted, &colourScheme,
                     &corvantis::DesktopColourScheme::readDeferred);
    QObject::connect(&window, &corvantis::ContentView::firstPainted, &app, [&heap] { heap.finish(); });
    // Compiling the session's keymap takes a processor for some milliseconds that the first frame needs;
    // until it is done, the tap reads each modifier by its position. A window the desktop never lets
    // draw does not hold it back for long.
    const auto followKeyboardLayout = [&model] {
        if (corvantis::ModifierLayout* layout = model.platform().modifierLayout.get())
            layout->start();
    };
    QObject::connect(&window, &corvantis::ContentView::firstPainted, &app, followKeyboardLayout);
    QTimer::singleShot(layoutStartLimit, &app, followKeyboardLayout);
    // Likewise the focused application and the installed ones (a thread of its own reads those).
    const auto followFocus = [&model] { model.followFocus(); };
    QObject::connect(&window, &corvantis::ContentView::firstPainted, &app, followFocus);
    QTimer::singleShot(layoutStartLimit, &app, followFocus);
    instance.onActivate = [&shell] { shell.showWindow(); };
    window.show();
    return QApplication::exec();
}
