#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "desktop/FocusReportReceiver.h"
#include "desktop/ReportedApplicationFocus.h"

namespace corvantis {

// The focus on GNOME Shell (43 and later), which tells it to no other program: the program's own Shell
// extension reports each focus change, and the windows open, to the program's object on the session
// bus. Whether the extension is there and enabled is the Shell's to say (org.gnome.Shell.Extensions),
// and followed by its signal.
class GnomeApplicationFocus : public QObject, public ReportedApplicationFocus {
    Q_OBJECT

  public:
    // The extension's two forms: GNOME Shell 45 loads extensions as ES modules, 43 and 44 do not.
    static inline const QString extensionUuid = QStringLiteral("focus@corvantis.org");
    static inline const QString legacyExtensionUuid = QStringLiteral("focus-gnome43@corvantis.org");

    explicit GnomeApplicationFocus(QDBusConnection bus, QObject* parent = nullptr);

    void start() override;
    std::string route() const override { return "GNOME Shell"; }
    std::string extensionId() const override { return uuid_.toStdString(); }
    void enableExtension() override;

    // The form a Shell of `version` ("43.9", "46.0") loads.
    static QString uuidFor(const QString& version);
    // What org.gnome.Shell.Extensions.GetExtensionInfo answered (empty: not installed).
    static State stateOf(const QVariantMap& info);

  private slots:
    void extensionStateChanged(const QString& uuid, const QVariantMap& info);

  private:
    void askVersion();
    void askState();
    void become(State next);
    void shellChanged(const QString& owner);

    QDBusConnection bus_;
    FocusReportReceiver receiver_;
    QString uuid_;
    WindowReport last_;
    bool started_ = false;
};

}  // namespace corvantis
