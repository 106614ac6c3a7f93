// corvantis-capture: a screenshot to the clipboard as PNG.
//   corvantis-capture -c -x       the whole screen
//   corvantis-capture -i -c -x    an area the user drags out; Escape cancels
// Exit status 0 once the clipboard holds the image; 1 when the capture failed or was cancelled (the
// clipboard is then left as it was); 2 for a malformed command; 3 without a usable capture backend.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "BoundedProcess.h"
#include "CaptureBackend.h"

namespace corvantis {
namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoBackend = 3;
constexpr int kFullCaptureLimitMs = 30000;
constexpr int kClipboardWaitMs = 3000;
// Larger than the PNG of any screen there is (8K, uncompressed); a program that prints more is broken.
constexpr qsizetype kMaxImageBytes = 256 * 1024 * 1024;

int fail(int status, const char* message) {
    std::fprintf(stderr, "corvantis-capture: %s\n", message);
    return status;
}

// Runs a command to its end, feeding it `input`; its standard output when it exits with 0 and printed
// no more than an image can be. The user's selection has no time limit here: it ends with the drag,
// with Escape, or with the application's watchdog ending this tool (and with it the command).
std::optional<QByteArray> run(const ToolCommand& command, int limitMs, const QByteArray& input = {}) {
    QProcess process;
    endWithThisTool(process);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (input.isEmpty()) {
        process.setStandardInputFile(QProcess::nullDevice());
    }
    process.start(command.program, command.arguments);
    if (!process.waitForStarted()) {
        return std::nullopt;
    }
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    BoundedOutput result = collectBounded(process, limitMs, kMaxImageBytes);
    if (!result.succeeded) {
        return std::nullopt;
    }
    return std::move(result.output);
}

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

std::optional<QByteArray> captureArea(const CaptureBackend& backend) {
    const auto selected = run(backend.select, -1);
    if (!selected || !backend.areaCapture) {
        return selected;
    }
    static const QRegularExpression geometry(QStringLiteral("^[0-9]+,[0-9]+ [0-9]+x[0-9]+$"));
    const QString area = QString::fromUtf8(*selected).trimmed();
    if (!geometry.match(area).hasMatch()) {
        return std::nullopt;
    }
    ToolCommand capture = *backend.areaCapture;
    capture.arguments.replaceInStrings(QStringLiteral("%geometry"), area);
    return run(capture, kFullCaptureLimitMs);
}

// The copying program hands the clipboard to a background process of its own; done only once the
// clipboard offers the image, so that success means the picture can be pasted.
bool offerOnClipboard(const CaptureBackend& backend, const QByteArray& png) {
    // Not tied to this tool: a copying program may stay behind to serve the clipboard.
    QProcess copy;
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
        const auto types = run(backend.clipboardTypes, kClipboardWaitMs);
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
            return fail(kUsage, "usage: corvantis-capture [-i] -c -x");
        }
    }
    if (!arguments.contains(QStringLiteral("-c"))) {
        return fail(kUsage, "only captures to the clipboard (-c) are supported");
    }
    const auto backend = findCaptureBackend();
    if (!backend) {
        return fail(kNoBackend,
                    "no screen-capture backend: install maim and xclip (X11), or grim, slurp and "
                    "wl-clipboard (wlroots Wayland)");
    }
    const bool area = arguments.contains(QStringLiteral("-i"));
    const auto png = area ? captureArea(*backend) : run(backend->full, kFullCaptureLimitMs);
    if (!png || !isPng(*png)) {
        return fail(kFailed, area ? "the capture failed or was cancelled" : "the capture failed");
    }
    if (!offerOnClipboard(*backend, *png)) {
        return fail(kFailed, "the clipboard did not take the image");
    }
    return 0;
}

}  // namespace
}  // namespace corvantis

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    return corvantis::capture(QCoreApplication::arguments().mid(1));
}
