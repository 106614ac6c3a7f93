#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "inputsources/InputSourceBackend.h"
#include "inputsources/InputSourceCommand.h"

namespace corvantis {

// GNOME Shell's own input sources, which it keeps in its settings (org.gnome.desktop.input-sources):
// `sources` lists them as (type, id) pairs, named here "xkb:us" or "ibus:hangul", and `mru-sources`
// starts with the current one. GNOME Shell (43 and later) takes no orders from outside without its
// unsafe mode, so a switch presses the desktop's own switch-input-source shortcut (from
// org.gnome.desktop.wm.keybindings) once: that selects the source used before the current one, which
// in a toggle between two sources is the other one. The switch counts once mru-sources starts with
// the target; a target further back in the list is refused. A switch to ibus-hangul's source counts
// once its engine, on GNOME Shell's IBus, is in Hangul mode (IbusHangulMode).
class GnomeInputSourceBackend final : public InputSourceBackend {
  public:
    // Presses a shortcut written in GNOME's accelerator form ("<Super>space"); false when it cannot.
    using ShortcutPresser = std::function<bool(const std::string& accelerator)>;

    GnomeInputSourceBackend(ShortcutPresser press, InputSourceCommandRunner run = runInputSourceCommand,
                            std::chrono::milliseconds settleLimit = std::chrono::milliseconds(1500));

    // In a GNOME session (XDG_CURRENT_DESKTOP).
    bool running() override;
    std::vector<InputSourceInfo> sources() override;
    std::optional<std::string> current() override;
    bool select(const std::string& id) override;

    // The (type, id) pairs of a GSettings value as `gsettings get` prints it: "[('xkb', 'us')]".
    static std::vector<std::string> parseSources(const std::string& printed);
    // The accelerators of a GSettings string list: "['<Super>space', 'XF86Keyboard']".
    static std::vector<std::string> parseStrings(const std::string& printed);

  private:
    std::vector<std::string> read(const char* schema, const char* key) const;
    std::vector<std::string> mru() const;
    // Waits until mru-sources starts with `id`.
    bool settled(const std::string& id) const;

    ShortcutPresser press_;
    InputSourceCommandRunner run_;
    std::chrono::milliseconds settleLimit_;
};

}  // namespace corvantis
