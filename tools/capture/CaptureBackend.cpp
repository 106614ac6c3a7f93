/*
 * Turns a capture route into the command lines that take the picture and fill the clipboard.
 * backendFor resolves the route's program names to full paths, and the builder for the route's
 * kind places them into a CaptureBackend. Builders pick paths by position, so the order of
 * route.programs and the indexes used here must change together.
 */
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

ToolCommand wlCopy(const QString& path) {
    return {path, {"--type", "image/png"}};
}

ToolCommand wlTypes(const QString& path) {
    return {path, {"--list-types"}};
}

// The capture commands stay empty, because takePicture goes to the portal before it looks at them.
CaptureBackend portal(const QStringList& paths) {
    CaptureBackend backend;
    backend.viaPortal = true;
    backend.copy = wlCopy(paths.at(0));
    backend.clipboardTypes = wlTypes(paths.at(1));
    return backend;
}

// Needs four paths. Setting the area command makes captureArea treat the selector's output as
// geometry: "10,20 300x200" replaces "%geometry" as the argument after -g.
CaptureBackend wlroots(const QStringList& paths) {
    const QString& grim = paths.at(0);
    return CaptureBackend{false,
                          {grim, {"-t", "png", "-"}},
                          {paths.at(1), {}},
                          ToolCommand{grim, {"-t", "png", "-g", "%geometry", "-"}},
                          wlCopy(paths.at(2)),
                          wlTypes(paths.at(3))};
}

// Two paths serve four commands. With no area command, the -s run both selects the area and writes
// the PNG.
CaptureBackend x11(const QStringList& paths) {
    const QString& maim = paths.at(0);
    const QString& xclip = paths.at(1);
    // -u leaves the pointer out of the picture.
    return CaptureBackend{false,
                          {maim, {"-u", "-f", "png"}},
                          {maim, {"-s", "-u", "-f", "png"}},
                          std::nullopt,
                          {xclip, {"-selection", "clipboard", "-t", "image/png", "-i"}},
                          {xclip, {"-selection", "clipboard", "-t", "TARGETS", "-o"}}};
}

}  // namespace

std::optional<CaptureBackend> backendFor(const CaptureRoute& route) {
    const auto paths = locate(route.programs);
    if (!paths) {
        return std::nullopt;
    }
    switch (route.kind) {
        case CaptureRoute::Kind::portal:
            return portal(*paths);
        case CaptureRoute::Kind::wlroots:
            return wlroots(*paths);
        case CaptureRoute::Kind::x11:
            return x11(*paths);
        case CaptureRoute::Kind::none:
            break;
    }
    return std::nullopt;
}

}  // namespace corvantis
