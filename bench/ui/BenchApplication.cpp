/*
 * Builds the QApplication on first use; the offscreen default is set before construction, because
 * Qt picks its platform there.
 */
#include "BenchApplication.h"

namespace corvantis {

QApplication& benchApplication() {
    // QApplication keeps references to argc and argv, so they have to live as long as it does.
    static int argc = 1;
    static char name[] = "ui_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static auto* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace corvantis
