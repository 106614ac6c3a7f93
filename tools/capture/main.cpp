// corvantis-capture: a screenshot to the clipboard as PNG.
//   corvantis-capture -c -x       the whole screen
//   corvantis-capture -i -c -x    an area the user drags out; Escape cancels
// Exit status 0 once the clipboard holds the image; 1 when the capture failed, 4 when the user cancelled
// it (the clipboard is then left as it was); 2 for a malformed command; 3 without a usable capture
// backend. Every failure ends with one line "corvantis-capture: <reason>" on standard error.
// The route follows the session (CaptureRoute): the desktop portal on GNOME and KDE Wayland, grim and
// slurp on wlroots compositors, maim on X11.
#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "BoundedProcess.h"
#include "CaptureBackend.h"
#include "PortalScreenshot.h"

namespace corvantis {
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoBackend = 3;
constexpr int kCancelled = 4;
constexpr int kFullCaptureLimitMs = 30000;
constexpr int kClipboardWaitMs = 3000;
// Larger than the PNG of any screen there is (8K, uncompressed); a program that prints more is broken.
constexpr qsizetype kMaxImageBytes = 256 * 1024 * 1024;

int fail(int status, const QString& message) {
    std::fprintf(stderr, "corvantis-capture: %s\n", message.toUtf8().constData());
    return status;
}

// What a helper program said last on standard error, as "program: what it said".
QString lastWords(const ToolCommand& command, QProcess& process) {
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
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

// Runs a command to its end; its standard output when it exits with 0 and printed no more than an
// image can be. The user's selection has no time limit here: it ends with the drag, with Escape, or
// with the application's watchdog ending this tool's process group (and with it the command).
Step run(const ToolCommand& command, int limitMs) {
    QProcess process;
    endWithThisTool(process);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(command.program, command.arguments);
    if (!process.waitForStarted()) {
        return {std::nullopt, command.program + QStringLiteral(": ") + process.errorString()};
    }
    BoundedOutput result = collectBounded(process, limitMs, kMaxImageBytes);
    if (!result.succeeded) {
        return {std::nullopt, result.stopped ? command.program.section(QLatin1Char('/'), -1) +
                                                   QStringLiteral(" ran too long or printed too much")
                                             : lastWords(command, process)};
    }
    return {std::move(result.output), {}};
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
    const Step selected = run(backend.select, -1);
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
    const Step captured = run(capture, kFullCaptureLimitMs);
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
    const Step captured = run(backend.full, kFullCaptureLimitMs);
    return {captured.output, false, captured.reason};
}

// The copying program hands the clipboard to a background process of its own; done only once the
// clipboard offers the image, so that success means the picture can be pasted.
bool offerOnClipboard(const CaptureBackend& backend, const QByteArray& png) {
    // Not tied to this tool: a copying program stays behind to serve the clipboard, in a session of its
    // own, so that the end of this tool's process group does not take the picture with it.
    QProcess copy;
    copy.setChildProcessModifier([] { ::setsid(); });
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.start(backend.copy.program, backend.copy.arguments);
    if (!copy.waitForStarted()) {
        return false;
    }
    copy.write(png);
    copy.closeWriteChannel();
    if (!copy.waitForFinished(kFullCaptureLimitMs) || copy.exitStatus() != QProcess::NormalExit ||
        copy.exitCode() != 0) {
        return false;
    }
    const QDeadlineTimer deadline(kClipboardWaitMs);
    while (!deadline.hasExpired()) {
        const auto types = run(backend.clipboardTypes, kClipboardWaitMs).output;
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
