#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace corvantis {

// One monitor that the DDC tool listed, with what the last scan read from it.
struct DetectedDisplay {
    // The tool's identifier of the monitor.
    QString id;
    QString name;
    // Brightness in the tool's units; absent when the read failed or was not a number.
    std::optional<std::int64_t> current;
    std::optional<std::int64_t> maximum;
    // One-line outcome of the scan for this monitor.
    QString detail;

    friend bool operator==(const DetectedDisplay&, const DetectedDisplay&) = default;
};

}  // namespace corvantis

Q_DECLARE_METATYPE(corvantis::DetectedDisplay)
