#pragma once

#include <QString>
#include <QStringList>

#include "desktop/DesktopSession.h"

namespace corvantis {

// What grants one permission on a Linux desktop, which has no privacy settings to open: the steps in
// words and the shell commands that carry them out, ready to be pasted into a terminal.
struct PrivacyHelp {
    QString title;
    QStringList steps;
    QStringList commands;

    static inline const QString rulesFileName = QStringLiteral("70-corvantis.rules");
    // Where the Debian package puts the program; from there the package has done the copying.
    static inline const QString packagePrefix = QStringLiteral("/usr");

    // Help for "Privacy_Accessibility", "Privacy_ListenEvent" or "Privacy_ScreenCapture"; an unknown
    // anchor gets the keyboard steps, which are what the key mapping needs. `installPrefix` is the
    // folder that holds bin/ and lib/ of this installation; under `packagePrefix` the steps are the
    // package's, with no rule to copy.
    // The screen-recording steps are those of the session's capture route (CaptureRoute). A permission
    // already `granted` gets no steps to take, only what it covers.
    static PrivacyHelp forAnchor(const QString& anchor, const QString& installPrefix,
                                 const DesktopSession& session, bool granted = false);
    // The install prefix of the running program: the parent of the folder holding the executable.
    static QString runningPrefix();

    // One word for a POSIX shell, quoted only when it needs it, so that a path holding blanks or
    // quotes stays one argument and can never become a second command.
    static QString shellQuoted(const QString& word);
};

}  // namespace corvantis
