#pragma once

#include <QObject>

namespace corvantis {

// Announces that the colour scheme changed while the program runs, so that widgets which keep a colour
// of the old scheme (style sheets, tinted pictures) set it again. One per process.
class SchemeNotifier : public QObject {
    Q_OBJECT

  public:
    static SchemeNotifier& instance();

  signals:
    void changed();
};

}  // namespace corvantis
