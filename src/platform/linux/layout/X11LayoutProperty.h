#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "layout/XkbNames.h"

class QSocketNotifier;
struct xcb_connection_t;

namespace corvantis {

// The layout an X11 server runs with, from its root window's _XKB_RULES_NAMES (what setxkbmap and the
// desktops' settings write), on a connection of our own; tells when the property changes.
class X11LayoutProperty : public QObject {
    Q_OBJECT

  public:
    // Connects to `display` (DISPLAY's form); connected() says whether that worked.
    explicit X11LayoutProperty(const QByteArray& display, QObject* parent = nullptr);
    ~X11LayoutProperty() override;

    bool connected() const { return connection_ != nullptr; }
    // Nothing when the server has no such property (or no connection).
    std::optional<XkbNames> read();

  signals:
    void changed();

  private:
    void drainEvents();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t atom_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace corvantis
