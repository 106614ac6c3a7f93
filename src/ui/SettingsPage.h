#pragma once

#include <QWidget>

namespace corvantis {

class AppModel;
class ContentView;

// Launch at login, steps, sources, monitor, export and import. A stand-in until the page itself lands, so the
// window builds.
class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    SettingsPage(AppModel& model, ContentView& window, QWidget* parent = nullptr);
};

}  // namespace corvantis
