#include "WindowedProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "AppModel.h"
#include "DisplayFailureReport.h"
#include "FontCacheWarmUp.h"
#include "HeapPrefault.h"
#include "LaunchVerdict.h"
#include "Version.h"
#include "desktop/DesktopColourScheme.h"
#include "desktop/EmbeddingTray.h"
#include "desktop/SessionBusInstance.h"
#include "process/ProcessGroupToolRunner.h"
#include "process/ProcessSignals.h"
#include "process/RuntimeDirLock.h"
#include "shell/ContentView.h"
#include "shell/QtFilePanels.h"
#include "shell/Shell.h"
#include "shell/TrayArrival.h"
#include "theme/Theme.h"

namespace {

// About what the main thread's heap grows by until the window's first frame.
constexpr std::size_t firstFrameHeapBytes = 3 << 20;
// When the keyboard layout is followed at the latest, drawn or not.
constexpr std::chrono::seconds layoutStartLimit{2};

constexpr std::chrono::minutes refusalShownFor{1};

// A launch that ends tells its user why, on standard error and in a dialog: started from a menu, it
// has no terminal. The dialog goes by itself after a while, so that nothing waits on it for good.
int refuse(const corvantis::LaunchVerdict& verdict) {
    if (verdict.refusal.isEmpty()) {
        return verdict.exitCode;
    }
    std::fprintf(stderr, "%s\n", qPrintable(verdict.refusal));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvantis"), verdict.refusal, QMessageBox::Ok);
    QTimer::singleShot(refusalShownFor, &box, &QMessageBox::accept);
    box.exec();
    return verdict.exitCode;
}

}  // namespace

int corvantis::runWindowedProgram(int argc, char** argv, const PlatformMaker& makePlatform) {
    // Before any thread exists, so that none of them can be stopped with the keyboards grabbed.
    corvantis::ProcessSignals::ignoreJobControlStops();
    corvantis::ProcessSignals::ignoreBrokenPipes();
    corvantis::HeapPrefault heap(firstFrameHeapBytes);
    corvantis::DisplayFailureReport displayFailure;
    QApplication app(argc, argv);
    displayFailure.release();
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
    const auto verdict = corvantis::LaunchVerdict::decide(instance.claim(), lock);
    if (!verdict.proceed) {
        return refuse(verdict);
    }
    if (!verdict.note.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(verdict.note));
    }

    // The desktop's light or dark preference is asked for now and read once the model is built, so
    // a running portal answers meanwhile; one the bus would have to start is asked after first paint.
    corvantis::DesktopColourScheme colourScheme;
    // Ends through the event loop, so the keyboards are let go and the last change is written.
    corvantis::TerminationSignals termination([] { QApplication::quit(); });
    // Before the components that wait for their tools are destroyed: no helper outlives the program,
    // and none keeps it from ending.
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
                     [] { corvantis::ProcessGroupToolRunner::endEveryTool(); });
    auto platform = makePlatform();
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
    // A tray of either kind: the StatusNotifier watcher of most panels, or an X11 tray that embeds.
    corvantis::TrayPlace trayPlace = corvantis::TrayPlace::desktop();
    trayPlace.available = [bus = trayPlace.bus] {
        return corvantis::TrayArrival::watcherPresent(bus) || corvantis::embeddingTrayPresent();
    };
    corvantis::Shell shell(model, window, trayPlace);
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
