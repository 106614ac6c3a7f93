#pragma once

#include <QDBusConnection>

#include "inputsources/InputSourceBackend.h"

namespace corvantis {

// KDE Plasma's keyboard layouts over D-Bus (org.kde.keyboard, /Layouts, org.kde.KeyboardLayouts).
// A layout is known by its short name ("us", "de"); a short name that repeats in the list (two
// variants of one layout) gets "#" and its position, counted from 1, from its second occurrence on.
class KdeInputSourceBackend final : public InputSourceBackend {
  public:
    KdeInputSourceBackend();
    explicit KdeInputSourceBackend(QDBusConnection bus);

    bool running() override;
    std::vector<InputSourceInfo> sources() override;
    std::optional<std::string> current() override;
    bool select(const std::string& id) override;

  private:
    QDBusConnection bus_;
};

}  // namespace corvantis
