#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

#include "ApplicationFocus.h"

namespace corvantis {

// What the program's KWin script and GNOME Shell extension send: one JSON object
// {"focused": WINDOW or null, "windows": [WINDOW…]} with WINDOW = {"ids": ["…"], "title": "…"}, the
// ids the best first. Both come from another process, so everything is bounded.
struct WindowReport {
    static constexpr qsizetype maxBytes = 256 * 1024;
    static constexpr std::size_t maxWindows = 256;
    static constexpr std::size_t maxTitleBytes = 512;

    ApplicationFocus::Window focused;
    std::vector<ApplicationFocus::Window> windows;

    // Nothing for a report that is not such an object or is larger than maxBytes; windows beyond
    // maxWindows and malformed entries are left out, titles cut.
    static std::optional<WindowReport> parse(const QByteArray& json);
};

}  // namespace corvantis
