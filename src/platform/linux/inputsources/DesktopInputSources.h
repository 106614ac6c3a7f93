#pragma once

#include <memory>
#include <vector>

#include "InputSourceService.h"
#include "inputsources/GnomeInputSourceBackend.h"
#include "inputsources/InputSourceBackend.h"

namespace corvantis {

// The session's input sources through whichever framework runs: GNOME Shell's own sources in a GNOME
// session, else fcitx5, then IBus, then KDE's keyboard layouts. The framework is looked for on every call, so
// one started later is picked up. The US layout and the Hangul engine carry the stored default identifiers
// (InputSourceAliases). With no framework running there are no sources, no current one, and selecting fails.
class DesktopInputSources final : public InputSourceService {
  public:
    // `pressShortcut` presses the desktop's own switching shortcut, for GNOME.
    explicit DesktopInputSources(GnomeInputSourceBackend::ShortcutPresser pressShortcut);
    // The backends to ask, in order of preference.
    explicit DesktopInputSources(std::vector<std::unique_ptr<InputSourceBackend>> backends);
    ~DesktopInputSources() override;

    std::vector<InputSourceInfo> sources() override;
    std::optional<std::string> current() override;
    bool select(const std::string& id) override;

  private:
    InputSourceBackend* runningBackend();

    std::vector<std::unique_ptr<InputSourceBackend>> backends_;
};

}  // namespace corvantis
