#pragma once

#include <QString>
#include <QStringList>

#include "RemoteRouter.h"
#include "desktop/DesktopSession.h"

namespace corvantis {

// What grants one permission on a Linux desktop, which has no privacy settings to open: the steps in
// words and the shell commands that carry them out, ready to be pasted into a terminal. The keyboards
// and the typing are the input service's (corvantisd), so their help follows what the service said.
struct PrivacyHelp {
    QString title;
    QStringList steps;
    QStringList commands;

    // Where the Debian package puts the program; from there the service is the package's.
    static inline const QString packagePrefix = QStringLiteral("/usr");

    // Help for "Privacy_Accessibility" (typing), "Privacy_ListenEvent" (the input service) or
    // "Privacy_ScreenCapture"; an unknown anchor gets the input service's steps, which are what the key
    // mapping needs. `installPrefix` is the folder that holds bin/ of this installation; under
    // `packagePrefix` the service is the package's. `service` is what the input service last said.
    // The screen-recording steps are those of the session's capture route (CaptureRoute). A permission
    // already `granted` gets no steps to take, only what it covers.
    static PrivacyHelp forAnchor(const QString& anchor, const QString& installPrefix,
                                 const DesktopSession& session,
                                 RemoteRouter::State service = RemoteRouter::State::unavailable,
                                 bool granted = false);
    // The install prefix of the running program: the parent of the folder holding the executable.
    static QString runningPrefix();
};

}  // namespace corvantis
