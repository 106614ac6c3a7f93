#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "desktop/FocusReportReceiver.h"
#include "desktop/ReportedApplicationFocus.h"

namespace corvantis {

// The focus on KDE Plasma (5.27 and 6): the program loads its KWin script into KWin over D-Bus, and
// the script reports every window activation, and the windows open, back to the program's own object
// on the session bus.
class KWinApplicationFocus : public QObject, public ReportedApplicationFocus {
    Q_OBJECT

  public:
    static inline const QString pluginName = QStringLiteral("corvantis-focus");

    KWinApplicationFocus(QDBusConnection bus, QString scriptPath, QObject* parent = nullptr);

    void start() override;
    std::string route() const override { return "KWin"; }

  private:
    void call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments, std::function<void(const QDBusMessage&)> answered);
    void loadAfresh();
    void loadScript();

    QDBusConnection bus_;
    QString scriptPath_;
    FocusReportReceiver receiver_;
    bool started_ = false;
};

}  // namespace corvantis
