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
    // Whether the desktop offered a tray to put the item in.
    bool trayShown() const;
    QMenu* menu() const { return menu_; }

  private:
    void redrawPauseEntry();

    AppModel& model_;
    QPointer<ContentView> window_;
    QMenu* menu_;
    QAction* pauseEntry_;
    QSystemTrayIcon* tray_;
};

}  // namespace corvantis
