#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvantis {

// The ids a window's application goes by, as each desktop hands them over, put in one order: a
// desktop-file id first where the window names one, then its app id or X11 class and instance.
namespace WindowIds {

// At most this many ids of at most this many bytes are kept per window: more says nothing a rule
// could name (rules hold at most 128 bytes an id).
inline constexpr std::size_t maxIds = 8;
inline constexpr std::size_t maxIdBytes = 255;

// "org.gnome.TextEditor.desktop" and "/usr/share/applications/org.gnome.TextEditor.desktop" →
// "org.gnome.TextEditor"; other text unchanged.
std::string desktopFileId(std::string_view name);

// `ids` without empty, overlong or repeated (in any case) entries, desktop-file names turned into
// ids, at most maxIds.
std::vector<std::string> cleaned(const std::vector<std::string>& ids);

// An X11 window: _GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE and WM_CLASS ("instance\0Class\0"),
// each as the raw bytes of its property (empty when absent).
std::vector<std::string> fromX11(std::string_view gtkApplicationId, std::string_view kdeDesktopFile,
                                 std::string_view wmClass);

}  // namespace WindowIds

}  // namespace corvantis
