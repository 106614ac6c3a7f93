#include "rules/ActionLook.h"

#include "ActionPresentation.h"

namespace corvantis::ActionLook {

namespace {
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}
}  // namespace

QString raw(Action action) {
    return text(action.rawValue());
}
QString title(Action action) {
    return text(localizedTitle(action));
}
QString symbol(Action action) {
    return text(corvantis::symbol(action));
}
QString hint(Action action) {
    return text(corvantis::hint(action));
}
QString category(Action action) {
    return text(corvantis::category(action));
}

const QStringList& categories() {
    static const QStringList list{QStringLiteral("입력 언어"), QStringLiteral("소리와 재생"),
                                  QStringLiteral("모니터 밝기"), QStringLiteral("스크린샷"),
                                  QStringLiteral("단축키")};
    return list;
}

}  // namespace corvantis::ActionLook
