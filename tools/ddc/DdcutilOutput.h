#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace corvantis {

// One monitor that `ddcutil detect --brief` reports as usable: its display number, the I2C bus it
// answers on, its name and the EDID's maker code, model and serial as reported (any may be blank).
struct DdcutilDisplay {
    int number = 0;
    int bus = 0;
    QString name;
    QString manufacturer;
    QString model;
    QString serial;
};

struct DdcutilBrightness {
    long current = 0;
    long maximum = 0;
};

// Reading ddcutil's brief output forms.
namespace DdcutilOutput {

// Only "Display N" blocks are usable; "Invalid display" and "Phantom display" blocks are not.
std::vector<DdcutilDisplay> displays(const QString& detectOutput);
// The "VCP 10 C current maximum" line of `getvcp 10 --brief`.
std::optional<DdcutilBrightness> brightness(const QString& getvcpOutput);

}  // namespace DdcutilOutput

}  // namespace corvantis
