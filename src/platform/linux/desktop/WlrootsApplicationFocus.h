#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/ReportedApplicationFocus.h"

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;

namespace corvantis {

// The focus on a wlroots compositor (sway, Hyprland, river, labwc…), on a Wayland connection of our
// own: the compositor announces every toplevel window, its app id and title, and which one is
// activated, through zwlr_foreign_toplevel_manager_v1.
class WlrootsApplicationFocus : public QObject, public ReportedApplicationFocus {
    Q_OBJECT

  public:
    explicit WlrootsApplicationFocus(QObject* parent = nullptr);
    ~WlrootsApplicationFocus() override;

    void start() override;
    std::string route() const override { return "wlroots"; }

    // One toplevel as the protocol builds it up: changes are pending until its `done`.
    struct Toplevel;

    // From the protocol's listeners.
    void bindManager(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    void addToplevel(std::unique_ptr<Toplevel> toplevel);
    void toplevelDone();
    void removeToplevel(Toplevel* toplevel);
    void managerFinished();

  private:
    void dispatch();
    void publish();
    void disconnect();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace corvantis
