#pragma once

#include <QWidget>

#include "InputDeviceStatus.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace corvantis {

class AppModel;
class ContentView;
class EventListView;
class ToggleSwitch;

// What the keyboard really delivers: the live event monitor's switch and lines, whether the tap runs,
// whether Secure Input is on, and what the tap does with each input device. The switch and the lines live in
// the engine, so they survive a visit to another page; the page only shows them.
class DiagnosticsPage : public QWidget {
    Q_OBJECT

  public:
    static inline const QString emptyText = QStringLiteral(
        "Enable monitoring, then press a key or an Fn combination.\nNo event means no remappable Linux "
        "keystroke at this tap.");
    // In place of emptyText while no tap runs: then no key reaches the monitor, remappable or not.
    static QString noTapText(const QString& status);

    DiagnosticsPage(AppModel& model, ContentView& window, QWidget* parent = nullptr);

    EventListView* eventList() const { return list_; }
    // One line of the input-device list: the node, the device's name and what the tap does with it.
    static QString deviceLine(const InputDeviceStatus& device);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildControlRow();
    QWidget* buildStateLine();
    QWidget* buildEventBox();
    void showMonitoring();
    void showEvents();
    void showEmpty();
    void showTap();
    void showSecureInput();
    void showStatus();
    void showDevices();

    AppModel& model_;
    ToggleSwitch* monitorSwitch_ = nullptr;
    QLabel* tapIcon_ = nullptr;
    QLabel* tap_ = nullptr;
    QLabel* secureInput_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* devices_ = nullptr;
    QStackedWidget* box_ = nullptr;
    QLabel* empty_ = nullptr;
    EventListView* list_ = nullptr;
};

}  // namespace corvantis
