/*
 * Holds Qt's messages from construction until release(), which restores the earlier handler and
 * replays them in order. A fatal message in between ends the process with one explanatory line
 * instead. The handler is a plain function, so the held messages and the earlier handler are
 * file-level state shared by every instance.
 */
#include "DisplayFailureReport.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace corvantis {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;

void holdOrExplain(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Nothing is running yet that an exit here could leave half done: no window, no store, no tap.
        const std::string line =
            DisplayFailureReport::explanation(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        // Ends the process before the handler returns, since Qt aborts after a fatal message; no
        // destructors or exit handlers run.
        std::_Exit(1);
    }
    std::lock_guard lock(heldMutex);
    held.push_back({type, QByteArray(context.category), text});
}

// A variable set to an empty string counts as not set.
bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

DisplayFailureReport::DisplayFailureReport() {
    previous = qInstallMessageHandler(holdOrExplain);
}

DisplayFailureReport::~DisplayFailureReport() {
    release();
}

void DisplayFailureReport::release() {
    if (!armed_) {
        return;
    }
    armed_ = false;
    // Restored before the replay, or holdOrExplain would take the replayed messages in again.
    qInstallMessageHandler(previous);
    std::vector<HeldMessage> messages;
    {
        std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        // Only the category was kept, so file, line and function are blank in the replay.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

std::string DisplayFailureReport::explanation(const char* display, const char* waylandDisplay) {
    const std::string advice =
        " Start Corvantis from your desktop, or run 'corvantis --self-test' for the offline checks.";
    if (!isSet(display) && !isSet(waylandDisplay)) {
        return "corvantis: no graphical session to open the window in (DISPLAY and WAYLAND_DISPLAY are not "
               "set)." +
               advice;
    }
    std::string named;
    if (isSet(display)) {
        named += "DISPLAY=" + std::string(display);
    }
    if (isSet(waylandDisplay)) {
        // With ":0" and "wayland-0" this gives "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
        named += (named.empty() ? "" : ", ") + ("WAYLAND_DISPLAY=" + std::string(waylandDisplay));
    }
    return "corvantis: cannot open the window: no display answers at " + named + "." + advice;
}

}  // namespace corvantis
