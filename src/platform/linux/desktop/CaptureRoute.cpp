#include "desktop/CaptureRoute.h"

#include <QStandardPaths>

namespace corvantis {
namespace {

CaptureRoute portal() {
    return {CaptureRoute::Kind::portal,
            {QStringLiteral("wl-copy"), QStringLiteral("wl-paste")},
            {QStringLiteral("wl-clipboard")}};
}

CaptureRoute wlroots() {
    return {CaptureRoute::Kind::wlroots,
            {QStringLiteral("grim"), QStringLiteral("slurp"), QStringLiteral("wl-copy"),
             QStringLiteral("wl-paste")},
            {QStringLiteral("grim"), QStringLiteral("slurp"), QStringLiteral("wl-clipboard")}};
}

CaptureRoute x11() {
    return {CaptureRoute::Kind::x11,
            {QStringLiteral("maim"), QStringLiteral("xclip")},
            {QStringLiteral("maim"), QStringLiteral("xclip")}};
}

}  // namespace

CaptureRoute CaptureRoute::forSession(const DesktopSession& session) {
    const auto& facts = session.facts();
    if (!facts.wayland) {
        return facts.x11 ? x11() : CaptureRoute{};
    }
    if (session.kind() == DesktopSession::Kind::wlroots) {
        return wlroots();
    }
    if (facts.screenshotPortal) {
        return portal();
    }
    // GNOME and KDE draw Wayland windows that XWayland cannot see: without their portal there is no way.
    const bool xwaylandSeesAll = session.kind() == DesktopSession::Kind::otherWayland;
    return facts.x11 && xwaylandSeesAll ? x11() : CaptureRoute{};
}

QStringList CaptureRoute::missingPrograms() const {
    QStringList missing;
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            missing << program;
        }
    }
    return missing;
}

bool CaptureRoute::installed() const {
    return kind != Kind::none && missingPrograms().isEmpty();
}

}  // namespace corvantis
