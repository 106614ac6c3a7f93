/*
 * Parses the text ddcutil prints into display records and brightness values. The display parser
 * walks the lines once with at most one open block: an unindented line closes it and may open the
 * next, and indented lines fill it in. Lines that fit no pattern are skipped without an error, so
 * unusable text gives an empty list or no value.
 */
#include "DdcutilOutput.h"

#include <QRegularExpression>
#include <QStringList>

namespace corvantis::DdcutilOutput {

namespace {

// "Monitor: MFG:Model name:Serial"; the name is the model, or the maker's code when it is blank.
void readMonitor(const QString& monitorField, DdcutilDisplay& display) {
    // Missing fields come out blank, since value() tolerates an index past the end.
    // "DEL:U2720Q:AB:12" gives the serial "AB:12".
    const QStringList parts = monitorField.split(':');
    display.manufacturer = parts.value(0).trimmed();
    display.model = parts.value(1).trimmed();
    // A serial may itself hold ':'.
    display.serial = parts.mid(2).join(':').trimmed();
    display.name = display.model.isEmpty() ? display.manufacturer : display.model;
}

// Keeps a block only if a bus line was read for it. The block is reset either way, and a call with
// no open block does nothing.
void finish(std::optional<DdcutilDisplay>& block, std::vector<DdcutilDisplay>& found) {
    if (block && block->bus >= 0) {
        if (block->name.isEmpty()) {
            block->name = QStringLiteral("Display %1").arg(block->number);
        }
        found.push_back(*block);
    }
    block.reset();
}

}  // namespace

std::vector<DdcutilDisplay> displays(const QString& detectOutput) {
    static const QRegularExpression header(QStringLiteral("^Display (\\d+)$"));
    static const QRegularExpression bus(QStringLiteral("^I2C bus:\\s*/dev/i2c-(\\d+)$"));
    static const QRegularExpression monitor(QStringLiteral("^Monitor:\\s*(.*)$"));

    std::vector<DdcutilDisplay> found;
    std::optional<DdcutilDisplay> block;
    for (const QString& raw : detectOutput.split('\n')) {
        const QString line = raw.trimmed();
        // Tested on the raw line, because trimming has already removed the indentation from the
        // other copy.
        const bool indented = !raw.isEmpty() && raw.front().isSpace();
        if (!indented && !line.isEmpty()) {
            // Every unindented line opens a block; only numbered displays are kept.
            finish(block, found);
            if (const auto match = header.match(line); match.hasMatch()) {
                // The bus starts at -1 for "not seen yet"; the struct's default of 0 would pass
                // for /dev/i2c-0.
                block = DdcutilDisplay{match.captured(1).toInt(), -1, {}, {}, {}, {}};
            }
            continue;
        }
        if (!block) {
            continue;
        }
        if (const auto match = bus.match(line); match.hasMatch()) {
            block->bus = match.captured(1).toInt();
        } else if (const auto match = monitor.match(line); match.hasMatch()) {
            readMonitor(match.captured(1), *block);
        }
    }
    // No heading follows the last block, so it has to be closed here or it would be lost.
    finish(block, found);
    return found;
}

std::optional<DdcutilBrightness> brightness(const QString& getvcpOutput) {
    static const QRegularExpression line(QStringLiteral("^VCP 10 C (\\d+) (\\d+)$"));
    for (const QString& raw : getvcpOutput.split('\n')) {
        if (const auto match = line.match(raw.trimmed()); match.hasMatch()) {
            bool currentOk = false;
            bool maximumOk = false;
            const long current = match.captured(1).toLong(&currentOk);
            const long maximum = match.captured(2).toLong(&maximumOk);
            // Digits too large for a long fail the conversion, and the search moves on to the next
            // line.
            if (currentOk && maximumOk) {
                return DdcutilBrightness{current, maximum};
            }
        }
    }
    return std::nullopt;
}

}  // namespace corvantis::DdcutilOutput
