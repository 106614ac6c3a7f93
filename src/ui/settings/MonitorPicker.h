#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <string>

#include "DetectedDisplay.h"

class QComboBox;

namespace corvantis {

// "Target monitor": no monitor, every monitor of the last scan marked readable or unavailable, and a
// stored choice that the last scan did not find, so that it stays selected until a scan finds it.
class MonitorPicker : public QWidget {
    Q_OBJECT

  public:
    static inline const QString noMonitor = QStringLiteral("Choose a monitor");
    static inline const QString previouslySelected =
        QStringLiteral("Previously selected · scan to reconnect");

    explicit MonitorPicker(QWidget* parent = nullptr);

    void showDisplays(const QList<DetectedDisplay>& displays, const std::string& displayID);
    QComboBox* menu() const { return menu_; }

    // Brightness can be stepped: both values were read and the range is not empty.
    static bool readable(const DetectedDisplay& display);
    static QString entry(const DetectedDisplay& display);

  signals:
    // The user picked the monitor with this identifier, or none ("").
    void chosen(const std::string& id);

  private:
    QComboBox* menu_;
};

}  // namespace corvantis
