#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <string>

#include "desktop/ReportedApplicationFocus.h"

class QSocketNotifier;
struct xcb_connection_t;

namespace corvantis {

// The focus on an X11 server, on a connection of our own: the window manager's _NET_ACTIVE_WINDOW on
// the root window, and the WM_CLASS (with GTK's and KDE's application ids) of the window it names,
// both followed through property-change events; the windows open from _NET_CLIENT_LIST.
class X11ApplicationFocus : public QObject, public ReportedApplicationFocus {
    Q_OBJECT

  public:
    // `display` in DISPLAY's form.
    explicit X11ApplicationFocus(QByteArray display, QObject* parent = nullptr);
    ~X11ApplicationFocus() override;

    void start() override;
    std::string route() const override { return "X11"; }

  private:
    enum Atom {
        activeWindow,
        clientList,
        supported,
        gtkApplicationId,
        kdeDesktopFile,
        wmName,
        utf8String,
        atomCount
    };

    bool connectToServer();
    void drainEvents();
    void readSupport();
    void readActiveWindow();
    void readClientList();
    void watchWindow(std::uint32_t window);
    Window windowOf(std::uint32_t window);
    QByteArray property(std::uint32_t window, std::uint32_t atom, std::uint32_t type,
                        std::uint32_t maxLongs = 256);
    // A property request sent (its sequence number), and its answer waited for.
    unsigned int ask(std::uint32_t window, std::uint32_t atom, std::uint32_t type,
                     std::uint32_t maxLongs = 256);
    QByteArray answer(unsigned int request);

    QByteArray display_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t atoms_[atomCount] = {};
    std::uint32_t active_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace corvantis
