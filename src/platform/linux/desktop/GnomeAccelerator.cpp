#include "desktop/GnomeAccelerator.h"

#include <QString>
#include <array>
#include <utility>

#include "Modifiers.h"
#include "desktop/KeyCodeByName.h"

namespace corvantis {
namespace {

std::optional<std::uint64_t> modifierFlag(const QString& name) {
    static const std::array<std::pair<const char*, std::uint64_t>, 7> names{{
        {"super", Modifiers::command},
        {"meta", Modifiers::command},
        {"control", Modifiers::control},
        {"ctrl", Modifiers::control},
        {"primary", Modifiers::control},
        {"alt", Modifiers::option},
        {"shift", Modifiers::shift},
    }};
    for (const auto& [modifier, flag] : names) {
        if (name.compare(QLatin1String(modifier), Qt::CaseInsensitive) == 0) {
            return flag;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyChord> parseGnomeAccelerator(const std::string& accelerator) {
    QString rest = QString::fromStdString(accelerator).trimmed();
    std::uint64_t flags = 0;
    while (rest.startsWith(QLatin1Char('<'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('>'));
        const auto flag = end > 0 ? modifierFlag(rest.mid(1, end - 1)) : std::nullopt;
        if (!flag) {
            return std::nullopt;
        }
        flags |= *flag;
        rest = rest.mid(end + 1);
    }
    const auto code = keyCodeByName(rest);
    if (!code) {
        return std::nullopt;
    }
    return KeyChord{*code, flags};
}

}  // namespace corvantis
