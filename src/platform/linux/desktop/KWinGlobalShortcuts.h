#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

#include "StandardShortcuts.h"

namespace corvantis {

// The keys KWin binds to its own actions ("Overview", "Show Desktop"), as KDE's global shortcut service
// reports them. The user may have bound another key, and KWin binds none to an effect it cannot run
// (its overview, while it draws without OpenGL). Asked without waiting, at start and after each use;
// the service is never started for this.
class KWinGlobalShortcuts : public QObject {
    Q_OBJECT
  public:
    explicit KWinGlobalShortcuts(QDBusConnection bus, QObject* parent = nullptr);

    // Not known (yet): nothing. Known: KWin's key, or an empty chord when it binds none (or one
    // that cannot be posted).
    std::optional<std::optional<KeyChord>> chordFor(const QString& action) const;
    void ask(const QString& action);

  signals:
    void answered(const QString& action);

  private:
    QDBusConnection bus_;
    QHash<QString, std::optional<KeyChord>> known_;
};

}  // namespace corvantis
