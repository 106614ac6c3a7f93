#include "CaptureBackend.h"

#include <QStandardPaths>

namespace corvantis {

namespace {

// Absolute paths of all the programs, or nothing when one of them is missing.
std::optional<QStringList> locate(const QStringList& programs) {
    QStringList paths;
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            return std::nullopt;
        }
        paths << path;
    }
    return paths;
}

std::optional<CaptureBackend> wlroots() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    const auto paths = locate({"grim", "slurp", "wl-copy", "wl-paste"});
    if (!paths) {
        return std::nullopt;
    }
    const QString& grim = paths->at(0);
    return CaptureBackend{{grim, {"-t", "png", "-"}},
                          {paths->at(1), {}},
                          ToolCommand{grim, {"-t", "png", "-g", "%geometry", "-"}},
                          {paths->at(2), {"--type", "image/png"}},
                          {paths->at(3), {"--list-types"}}};
}

std::optional<CaptureBackend> x11() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return std::nullopt;
    }
    const auto paths = locate({"maim", "xclip"});
    if (!paths) {
        return std::nullopt;
    }
    const QString& maim = paths->at(0);
    const QString& xclip = paths->at(1);
    // -u leaves the pointer out of the picture.
    return CaptureBackend{{maim, {"-u", "-f", "png"}},
                          {maim, {"-s", "-u", "-f", "png"}},
                          std::nullopt,
                          {xclip, {"-selection", "clipboard", "-t", "image/png", "-i"}},
                          {xclip, {"-selection", "clipboard", "-t", "TARGETS", "-o"}}};
}

}  // namespace

std::optional<CaptureBackend> findCaptureBackend() {
    if (auto backend = wlroots()) {
        return backend;
    }
    return x11();
}

}  // namespace corvantis
