#include "desktop/KeyCodeByName.h"

#include "Trigger.h"

namespace corvantis {

std::optional<std::int64_t> keyCodeByName(const QString& name) {
    for (const auto& [code, label] : Trigger::keyNames()) {
        if (name.compare(QString::fromStdString(label), Qt::CaseInsensitive) == 0) {
            return code;
        }
    }
    return std::nullopt;
}

}  // namespace corvantis
