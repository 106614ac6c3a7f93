#pragma once

#include <QDBusConnection>

#include "inputsources/InputSourceBackend.h"

namespace corvantis {

// fcitx5 over D-Bus (org.fcitx.Fcitx5, its Controller1 interface): the input methods of the current
// group, named as fcitx5 lists them, the current input method, and switching to one.
class Fcitx5InputSourceBackend final : public InputSourceBackend {
  public:
    Fcitx5InputSourceBackend();
    explicit Fcitx5InputSourceBackend(QDBusConnection bus);

    bool running() override;
    std::vector<InputSourceInfo> sources() override;
    std::optional<std::string> current() override;
    bool select(const std::string& id) override;

  private:
    QDBusConnection bus_;
};

}  // namespace corvantis
