#pragma once

#include <QWidget>

namespace corvantis {

class AppModel;
class ContentView;

// The live event monitor. A stand-in until the page itself lands, so the window builds.
class DiagnosticsPage : public QWidget {
    Q_OBJECT

  public:
    DiagnosticsPage(AppModel& model, ContentView& window, QWidget* parent = nullptr);
};

}  // namespace corvantis
