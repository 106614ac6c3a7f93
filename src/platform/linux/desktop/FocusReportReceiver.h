#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "desktop/WindowReport.h"

class QDBusServiceWatcher;

namespace corvantis {

// Where the program's KWin script and GNOME Shell extension report the focus: an object of the
// program's on the session bus. Only the compositor's own connection (the owner of `trusted`) is
// listened to; any other sender is ignored, so no other program can pick the rules that run.
class FocusReportReceiver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.corvantis.Focus")

  public:
    static inline const QString path = QStringLiteral("/org/corvantis/Corvantis/Focus");

    FocusReportReceiver(QDBusConnection bus, QString trusted, QObject* parent = nullptr);
    ~FocusReportReceiver() override;

    // Whether the object could be put on the bus.
    bool listen();
    std::function<void(const WindowReport&)> onReport;

  public slots:
    Q_SCRIPTABLE void Report(const QString& json);

  private:
    void ownerIs(const QString& owner);

    QDBusConnection bus_;
    QString trusted_;
    QString owner_;
    QDBusServiceWatcher* watcher_ = nullptr;
    // A report that came before the compositor's owner was known: judged once it is.
    std::optional<std::pair<QString, QString>> pending_;
    bool registered_ = false;
};

}  // namespace corvantis
