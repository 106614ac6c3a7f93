#include <QApplication>
#include <cstdio>
#include <memory>

#include "AppModel.h"
#include "CommandLine.h"
#include "ContentView.h"
#include "DesktopColourScheme.h"
#include "LinuxPlatform.h"
#include "ProcessSignals.h"
#include "QtFilePanels.h"
#include "SelfTests.h"
#include "Shell.h"
#include "SingleInstance.h"
#include "Theme.h"
#include "Version.h"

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvantis"));
    QApplication::setApplicationVersion(QLatin1String(corvantis::versionText));
    QApplication::setDesktopFileName(QStringLiteral("corvantis"));

    // A second launch only brings the running program's window forward: two taps would fight over
    // the keyboards.
    corvantis::SingleInstance instance;
    if (instance.handOverToRunning()) {
        return 0;
    }

    // The desktop's light or dark preference; without a portal, what the platform theme's palette says.
    const bool dark =
        corvantis::desktopPrefersDark().value_or(corvantis::Theme::paletteIsDark(app.palette()));
    corvantis::Theme::setScheme(dark ? corvantis::Theme::Scheme::dark : corvantis::Theme::Scheme::light);
    // Ends through the event loop, so the keyboards are let go and the last change is written.
    corvantis::TerminationSignals termination([] { QApplication::quit(); });
    corvantis::Theme::apply(app);
    auto platform = corvantis::makeLinuxPlatform();
    platform->filePanels = std::make_unique<corvantis::QtFilePanels>();
    corvantis::AppModel model(std::move(platform));
    corvantis::ContentView window(model);
    corvantis::Shell shell(model, window);
    if (!instance.listen([&shell] { shell.showWindow(); })) {
        std::fprintf(stderr, "Corvantis: could not listen on %s; a second launch will start another copy.\n",
                     qPrintable(instance.socketPath()));
    }
    window.show();
    return QApplication::exec();
}
