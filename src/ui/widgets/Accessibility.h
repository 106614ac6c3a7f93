#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

namespace corvantis::Accessibility {

// Gives the window's own controls the role and states a screen reader needs, and every picker its label
// as its name (Qt on Linux would otherwise announce a picker by its current value). Installed once.
void install();

// The role a screen reader announces for this widget, in place of the one its class would give.
void setRole(QWidget* widget, QAccessible::Role role);
// A title a screen reader can jump to (a page's, the editor's, a section's).
void makeHeading(QLabel* label);
// A checked state (the current action tile, the chosen segment); tells a listening screen reader.
void setChecked(QWidget* widget, bool checked);
// A selected state (the open rule's row); tells a listening screen reader.
void setSelected(QWidget* widget, bool selected);

// A scroll area whose own children (a title kept in its viewport margins) a screen reader must see too:
// Qt's scroll areas show it only their viewport and scroll bars.
void exposeAllChildren(QWidget* scrollArea);

// A slider whose integer positions stand for `position / scale` of a unit, read to a screen reader as
// that number with `decimals` places and `suffix` ("1.0%"), rather than as the position ("10").
void setValueScale(QWidget* slider, double scale, int decimals, const QString& suffix);

}  // namespace corvantis::Accessibility
