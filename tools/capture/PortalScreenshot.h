#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvantis {

// A screenshot through the desktop portal (org.freedesktop.portal.Screenshot): the desktop takes the
// picture (interactively, for an area) and answers with the file it wrote.
struct PortalOutcome {
    // The PNG's bytes; empty when there is none.
    std::optional<QByteArray> png;
    // The user cancelled in the desktop's dialog.
    bool cancelled = false;
    // Why there is no picture, for the user.
    QString reason;
};

PortalOutcome takePortalScreenshot(bool interactive);

}  // namespace corvantis
