#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "InputSourceInfo.h"
#include "Uuid.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace corvantis {

class AppModel;
class ContentView;
class MonitorPicker;
class SettingsGroup;
class SourcePicker;
class Store;
class ToggleSwitch;

// Everything that is not a rule: launch at login, step sizes, the two input sources, the monitor,
// export and import, and the selected profile's name and deletion. Every control writes straight into
// the store, one save per change; the page redraws from the signals of the store, the login controller
// and the display controller. It keeps only the input sources last listed, which the input-method
// services give on a worker thread, so that the pickers can be drawn again without asking them.
class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int volumeSliderSteps = 100;  // 0.1 to 10 in tenths

    SettingsPage(AppModel& model, ContentView& window, QWidget* parent = nullptr);

    // "%.1f%%" of a stored volume step, whatever the slider can reach.
    static QString volumeText(double step);
    static QString brightnessText(std::int64_t step);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    SettingsGroup* buildLoginGroup();
    SettingsGroup* buildStepsGroup();
    SettingsGroup* buildSourcesGroup();
    SettingsGroup* buildMonitorGroup();
    QWidget* buildFileRow();
    QWidget* buildProfileRow();

    void showLogin();
    void showConfiguration();
    void showSteps();
    void fetchSources();
    void sourcesListed(const std::vector<InputSourceInfo>& sources);
    void showSources();
    void showMonitors();
    void showDisplayDetails();
    void showScanState();
    void showProfile();

    void volumeMoved(int tenths);
    void nameEdited(const QString& text);
    // Asks first; only the answer deletes.
    void deleteProfile();
    void deleteProfile(const Uuid& doomed);

    AppModel& model_;
    ContentView& window_;

    ToggleSwitch* loginSwitch_ = nullptr;
    QLabel* loginState_ = nullptr;
    QLabel* loginError_ = nullptr;

    QSlider* volume_ = nullptr;
    QLabel* volumeValue_ = nullptr;
    QSpinBox* brightness_ = nullptr;
    QLabel* brightnessLabel_ = nullptr;

    SourcePicker* english_ = nullptr;
    SourcePicker* korean_ = nullptr;
    QLabel* sourcesLoading_ = nullptr;
    QLabel* noSources_ = nullptr;
    // The sources as last listed; none until the first list arrives.
    std::optional<std::vector<InputSourceInfo>> sources_;

    QPushButton* scan_ = nullptr;
    QLabel* report_ = nullptr;
    MonitorPicker* monitor_ = nullptr;
    QVBoxLayout* details_ = nullptr;

    QLineEdit* profileName_ = nullptr;
    QPushButton* deleteProfile_ = nullptr;
};

}  // namespace corvantis
