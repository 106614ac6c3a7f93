#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "DdcutilOutput.h"

namespace corvantis {

// The id a monitor is listed under and addressed by. A bus number changes across reboots and docks,
// so a monitor whose EDID identity (maker, model, serial) is known and unique in the list is named
// by that identity, each part percent-encoded and joined by ':' ("DEL:DELL%20U2720Q:ABC123").
// Monitors that cannot be told apart that way keep their bus number, as do ids stored before.
namespace MonitorId {

// One id per display, in the same order.
QStringList listed(const std::vector<DdcutilDisplay>& displays);

// The ddcutil options that select the monitor an id names; nothing for a malformed id.
std::optional<QStringList> selector(const QString& id);

}  // namespace MonitorId

}  // namespace corvantis
