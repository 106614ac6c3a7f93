#pragma once

#include <QAccessible>

class QWidget;

namespace corvantis::Accessibility {

// Gives the window's own controls the role and states a screen reader needs, and every picker its label
// as its name (Qt on Linux would otherwise announce a picker by its current value). Installed once.
void install();

// The role a screen reader announces for this widget, in place of the one its class would give.
void setRole(QWidget* widget, QAccessible::Role role);
// A checked state (the current action tile, the chosen segment); tells a listening screen reader.
void setChecked(QWidget* widget, bool checked);
// A selected state (the open rule's row); tells a listening screen reader.
void setSelected(QWidget* widget, bool selected);

}  // namespace corvantis::Accessibility
