#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <functional>

#include "theme/TrayBadge.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace corvantis {

class AppModel;
class ContentView;
class TrayArrival;

// Where a tray may come from: the bus its StatusNotifier watcher appears on, and the question whether
// a tray is there now (Qt's, which asks that bus and the X server).
struct TrayPlace {
    QDBusConnection bus = QDBusConnection::sessionBus();
    std::function<bool()> available;

    // The session bus, with a tray while a StatusNotifier watcher is on it.
    static TrayPlace desktop();
};

// The program's outer frame: the tray item with pause, show and quit, which stays when the window is
// closed. The program ends only through "Quit Corvantis" (or the session).
class Shell : public QObject {
    Q_OBJECT

  public:
    Shell(AppModel& model, ContentView& window, QObject* parent = nullptr);
    Shell(AppModel& model, ContentView& window, TrayPlace place, QObject* parent = nullptr);
    ~Shell() override;

    // Brings the main window to the front, opening it again if it was closed.
    void showWindow();
    // Shows the tray item, or the window's application menu when the desktop has no tray yet; the item
    // follows as soon as a tray arrives. Runs once, after the window's first paint.
    void placeTrayItem();
    // Whether the tray item has been placed (see placeTrayItem) and the desktop offered a tray for it.
    bool trayShown() const;
    bool trayItemPlaced() const { return placed_; }
    QMenu* menu() const { return menu_; }
    // What the tray item shows now.
    TrayBadge::State trayState() const;
    QSystemTrayIcon* trayItem() const { return tray_; }

  private:
    void redrawPauseEntry();
    void makeTrayItem();
    // The badge and tooltip of the engine's state: active, paused, or waiting for its setup.
    void redrawTrayItem();

    AppModel& model_;
    QPointer<ContentView> window_;
    TrayPlace place_;
    QMenu* menu_;
    QAction* pauseEntry_;
    // Made when placed (see placeTrayItem), and only once the desktop has a tray.
    QSystemTrayIcon* tray_ = nullptr;
    // Waits for a tray that was missing when the item was placed.
    TrayArrival* arrival_ = nullptr;
    bool placed_ = false;
};

}  // namespace corvantis
