#pragma once

#include <QWidget>

namespace corvantis {

class AppModel;
class ContentView;

// Permissions and help. A stand-in until the page itself lands, so the window builds.
class SetupPage : public QWidget {
    Q_OBJECT

  public:
    SetupPage(AppModel& model, ContentView& window, QWidget* parent = nullptr);
};

}  // namespace corvantis
