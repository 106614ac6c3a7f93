/*
 * Switches between the two input sources named in the settings. `toggle` asks the service for the
 * current source, picks the other one, looks it up in the service's list and selects it; each
 * obstacle on the way is thrown as an ActionFailure.
 */
#include "InputSources.h"

#include <algorithm>

#include "ActionFailure.h"

namespace corvantis::InputSources {

std::vector<InputSourceInfo> sources(InputSourceService& service) {
    return service.sources();
}

void toggle(InputSourceService& service, const Settings& settings) {
    const auto current = service.current();
    // With equal ids the target would be the same source on every press.
    if (settings.englishSource == settings.koreanSource) {
        throw ActionFailure(QStringLiteral("Choose two different input sources."));
    }
    // Any source other than the Korean one, or none reported, switches to Korean.
    const std::string& target =
        current == settings.koreanSource ? settings.englishSource : settings.koreanSource;
    // Fetched anew on each toggle, so a source removed since it was chosen is reported as missing
    // and never passed to `select`.
    const auto available = sources(service);
    const auto found = std::find_if(available.begin(), available.end(),
                                    [&](const InputSourceInfo& source) { return source.id == target; });
    if (found == available.end()) {
        throw ActionFailure(
            QStringLiteral("Input source missing. Add Korean and English (US) in your desktop's keyboard "
                           "settings, fcitx5 or IBus, then choose them in Settings."));
    }
    if (!service.select(found->id)) {
        throw ActionFailure(QStringLiteral("The input method refused the input-source switch."));
    }
}

}  // namespace corvantis::InputSources
