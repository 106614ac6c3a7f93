#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

#include "Trigger.h"

namespace corvantis {

// The texts of the event monitor: what the keyboard delivered, as the engine saw it.
namespace MonitorLines {

// "↓ Super+C  code=8 flags=0x100000", "↑ F1  code=122 flags=0x0", "… repeat" on an auto-repeat.
QString keyLine(const Trigger& trigger, bool down, bool repeat);
// "flags key=61 flags=0x80040": every flag bit, so the side of the modifier shows.
QString flagsLine(std::int64_t keycode, std::uint64_t flags);
// `line` followed by "  app=" and the focused application's id, when it is known.
QString inApplication(const QString& line, const QString& application);
// The locale's time of day with seconds and without a date or time zone.
QString timeFormat(const QLocale& locale);

}  // namespace MonitorLines

}  // namespace corvantis
