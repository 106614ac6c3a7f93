#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "desktop/CaptureRoute.h"

namespace corvantis {

struct ToolCommand {
    QString program;
    QStringList arguments;
};

// The programs that capture the screen and hold the clipboard in one kind of session.
struct CaptureBackend {
    // The desktop portal takes the picture; `full`, `select` and `areaCapture` are unused.
    bool viaPortal = false;
    // Writes a PNG of the whole screen to standard output.
    ToolCommand full;
    // Lets the user drag out an area. Without `areaCapture` it writes the PNG itself; with it, it
    // prints the area's geometry, which `areaCapture` then captures (its "%geometry" argument).
    ToolCommand select;
    std::optional<ToolCommand> areaCapture;
    // Reads a PNG on standard input and offers it on the clipboard.
    ToolCommand copy;
    // Lists the clipboard's current types, one a line.
    ToolCommand clipboardTypes;
};

// The backend of the session's capture route (CaptureRoute), with its programs' full paths; none
// when the session has no route or one of its programs is missing.
std::optional<CaptureBackend> backendFor(const CaptureRoute& route);

}  // namespace corvantis
