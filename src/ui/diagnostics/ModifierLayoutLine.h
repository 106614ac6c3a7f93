#pragma once

#include <QLabel>

#include "ModifierLayout.h"

namespace corvantis {

// The diagnostics' account of the desktop's keyboard layout: where it was read, its XKB names, and
// which keys the tap takes for which modifier. Follows the layout as it changes.
class ModifierLayoutLine : public QLabel {
    Q_OBJECT

  public:
    // `layout` outlives the line (the platform does).
    explicit ModifierLayoutLine(ModifierLayout& layout, QWidget* parent = nullptr);

    static QString describe(const ModifierLayout::Report& report);

  private:
    ModifierLayout& layout_;
};

}  // namespace corvantis
