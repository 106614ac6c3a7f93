#pragma once

#include <QString>
#include <QStringList>

#include "Action.h"

namespace corvantis::ActionLook {

// The interface texts of an action as Qt strings, in one place for every widget that shows actions.
QString raw(Action action);
QString title(Action action);
QString symbol(Action action);
QString hint(Action action);
QString category(Action action);
// The five categories in the order of the editor's picker.
const QStringList& categories();

}  // namespace corvantis::ActionLook
