#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace corvantis {

struct ToolCommand {
    QString program;
    QStringList arguments;
};

// The programs that capture the screen and hold the clipboard in one kind of session.
struct CaptureBackend {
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

// The first backend the session can use: grim, slurp and wl-clipboard on a wlroots Wayland session,
// maim and xclip on X11. None when no graphical session or no complete set of tools is there.
std::optional<CaptureBackend> findCaptureBackend();

}  // namespace corvantis
