// corvantis-capture: a screenshot to the clipboard as PNG.
//   corvantis-capture -c -x       the whole screen
//   corvantis-capture -i -c -x    an area the user drags out; Escape cancels
// Exit status 0 once the clipboard holds the image; 1 when the capture failed, 4 when the user cancelled
// it (the clipboard is then left as it was); 2 for a malformed command; 3 without a usable capture
// backend. Every failure ends with one line "corvantis-capture: <reason>" on standard error.
// The route follows the session (CaptureRoute): the desktop portal on GNOME and KDE Wayland, grim and
// slurp on wlroots compositors, maim on X11.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <cstdio>

#include "CaptureBackend.h"
#include "PortalScreenshot.h"
#include "process/ProcessGroupToolRunner.h"

namespace corvantis {
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoBackend = 3;
constexpr int kCancelled = 4;
constexpr std::chrono::seconds kFullCaptureLimit{30};
constexpr std::chrono::seconds kKillGrace{1};
constexpr int kClipboardWaitMs = 3000;
// Larger than the PNG of any screen there is (8K, uncompressed); a program that prints more is broken.
constexpr std::size_t kMaxImageBytes = 256 * 1024 * 1024;

int fail(int status, const QString& message) {
    std::fprintf(stderr, "corvantis-capture: %s\n", message.toUtf8().constData());
    return status;
}

// What a helper program said last on standard error, as "program: what it said".
QString lastWords(const ToolCommand& command, const std::string& errors) {
    const QList<QByteArray> lines = QByteArray::fromStdString(errors).trimmed().split('\n');
    const QString said = QString::fromUtf8(lines.last()).trimmed();
    const QString name = command.program.section(QLatin1Char('/'), -1);
    if (said.isEmpty()) {
        return name + QStringLiteral(" failed");
    }
    return said.startsWith(name) ? said : name + QStringLiteral(": ") + said;
}

// What one step of the capture gave: its standard output, or the reason it gave none.
struct Step {
    std::optional<QByteArray> output;
    QString reason;
};

ToolRequest requestFor(const ToolCommand& command, std::chrono::milliseconds limit) {
    ToolRequest request;
    request.program = command.program.toStdString();
    for (const QString& argument : command.arguments) {
        request.arguments.push_back(argument.toStdString());
    }
    request.timeLimit = limit;
    request.killGrace = kKillGrace;
    // Ended with this tool by the program that runs it: a selector never stays on the screen.
    request.sharesCallersGroup = true;
    return request;
}

// Runs a command to its end; its standard output when it exits with 0 and printed no more than
// `cap`. The user's selection has no time limit here: it ends with the drag, with Escape, or with the
// application's watchdog ending this tool (and with it the command, which dies with its parent).
Step run(const ToolCommand& command, std::chrono::milliseconds limit, std::size_t cap) {
    ToolRequest request = requestFor(command, limit);
    request.outputCap = cap;
    request.errors = ToolRequest::Errors::separate;
    ProcessGroupToolRunner runner;
    const ToolResult result = runner.run(request);
    const QString name = command.program.section(QLatin1Char('/'), -1);
    if (!result.launched) {
        return {std::nullopt, QString::fromStdString(result.error)};
    }
    if (result.end != ToolEnd::exited) {
        return {std::nullopt, name + QStringLiteral(": ") + QString::fromStdString(result.reason())};
    }
    if (result.exitCode != 0) {
        return {std::nullopt, lastWords(command, result.errors)};
    }
    return {QByteArray::fromStdString(result.output), {}};
}

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// A selector that ends without an area was left with Escape (or a right click): a cancellation.
struct Picture {
    std::optional<QByteArray> png;
    bool cancelled = false;
    QString reason;
};

Picture captureArea(const CaptureBackend& backend) {
    const Step selected = run(backend.select, ToolRequest::untilStopped, ToolRequest::defaultOutputCap);
    if (!selected.output) {
        return {std::nullopt, true, selected.reason};
    }
    if (!backend.areaCapture) {
        return {selected.output, false, {}};
    }
    static const QRegularExpression geometry(QStringLiteral("^[0-9]+,[0-9]+ [0-9]+x[0-9]+$"));
    const QString area = QString::fromUtf8(*selected.output).trimmed();
    if (!geometry.match(area).hasMatch()) {
        return {std::nullopt, false, QStringLiteral("the selector gave no area")};
    }
    ToolCommand capture = *backend.areaCapture;
    capture.arguments.replaceInStrings(QStringLiteral("%geometry"), area);
    const Step captured = run(capture, kFullCaptureLimit, kMaxImageBytes);
    return {captured.output, false, captured.reason};
}

Picture takePicture(const CaptureBackend& backend, bool area) {
    if (backend.viaPortal) {
        PortalOutcome outcome = takePortalScreenshot(area);
        return {std::move(outcome.png), outcome.cancelled, outcome.reason};
    }
    if (area) {
        return captureArea(backend);
    }
    const Step captured = run(backend.full, kFullCaptureLimit, kMaxImageBytes);
    return {captured.output, false, captured.reason};
}

// The copying program hands the clipboard to a background process of its own; done only once the
// clipboard offers the image, so that success means the picture can be pasted.
bool offerOnClipboard(const CaptureBackend& backend, const QByteArray& png) {
    // The copying program leaves a process of its own behind to serve the clipboard, which must
    // outlive both the copying program and this tool.
    ToolRequest copy = requestFor(backend.copy, kFullCaptureLimit);
    copy.input = png.toStdString();
    copy.leavesServer = true;
    copy.sharesCallersGroup = false;
    ProcessGroupToolRunner runner;
    if (!runner.run(copy).succeeded()) {
        return false;
    }
    const QDeadlineTimer deadline(kClipboardWaitMs);
    while (!deadline.hasExpired()) {
        const auto types = run(backend.clipboardTypes, std::chrono::milliseconds(kClipboardWaitMs),
                               ToolRequest::defaultOutputCap)
                               .output;
        if (types && types->split('\n').contains("image/png")) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

int capture(const QStringList& arguments) {
    const QStringList known{QStringLiteral("-c"), QStringLiteral("-x"), QStringLiteral("-i")};
    for (const QString& argument : arguments) {
        if (!known.contains(argument)) {
            return fail(kUsage, QStringLiteral("usage: corvantis-capture [-i] -c -x"));
        }
    }
    if (!arguments.contains(QStringLiteral("-c"))) {
        return fail(kUsage, QStringLiteral("only captures to the clipboard (-c) are supported"));
    }
    const CaptureRoute route = CaptureRoute::forSession(DesktopSession::current());
    if (route.kind == CaptureRoute::Kind::none) {
        return fail(kNoBackend, QStringLiteral("this session offers no way to capture the screen"));
    }
    const auto backend = backendFor(route);
    if (!backend) {
        return fail(kNoBackend, QStringLiteral("install %1 (missing: %2)")
                                    .arg(route.packages.join(QStringLiteral(", ")),
                                         route.missingPrograms().join(QStringLiteral(", "))));
    }
    const Picture picture = takePicture(*backend, arguments.contains(QStringLiteral("-i")));
    if (picture.cancelled) {
        return fail(kCancelled, picture.reason);
    }
    if (!picture.png) {
        return fail(kFailed, picture.reason);
    }
    if (!isPng(*picture.png)) {
        return fail(kFailed, QStringLiteral("the capture gave no PNG picture"));
    }
    const auto& png = picture.png;
    if (!offerOnClipboard(*backend, *png)) {
        return fail(kFailed, QStringLiteral("the clipboard did not take the image"));
    }
    return 0;
}

}  // namespace
}  // namespace corvantis

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    return corvantis::capture(QCoreApplication::arguments().mid(1));
}
