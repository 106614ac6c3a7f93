#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace corvantis {

class AppModel;
class ContentView;

// The program's outer frame: the tray item with pause, show and quit, which stays when the window is
// closed. The program ends only through "Quit Corvantis" (or the session).
class Shell : public QObject {
    Q_OBJECT

  public:
    Shell(AppModel& model, ContentView& window, QObject* parent = nullptr);
    ~Shell() override;

    // Brings the main window to the front, opening it again if it was closed.
    void showWindow();
    // Shows the tray item, or the window's application menu when the desktop has no tray. Runs once,
    // after the window's first paint.
    void placeTrayItem();
    // Whether the tray item has been placed (see placeTrayItem) and the desktop offered a tray for it.
    bool trayShown() const;
    bool trayItemPlaced() const { return placed_; }
    QMenu* menu() const { return menu_; }

  private:
    void redrawPauseEntry();

    AppModel& model_;
    QPointer<ContentView> window_;
    QMenu* menu_;
    QAction* pauseEntry_;
    // Made when placed (see placeTrayItem), and only if the desktop has a tray.
    QSystemTrayIcon* tray_ = nullptr;
    bool placed_ = false;
};

}  // namespace corvantis
