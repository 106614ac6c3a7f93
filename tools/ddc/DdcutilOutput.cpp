#include "DdcutilOutput.h"

#include <QRegularExpression>
#include <QStringList>

namespace corvantis::DdcutilOutput {

namespace {

// "Monitor: MFG:Model name:Serial" gives the model name; the maker's code stands in when it is blank.
QString modelName(const QString& monitorField) {
    const QStringList parts = monitorField.split(':');
    const QString model = parts.size() > 1 ? parts.at(1).trimmed() : QString();
    return model.isEmpty() ? parts.value(0).trimmed() : model;
}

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
        const bool indented = !raw.isEmpty() && raw.front().isSpace();
        if (!indented && !line.isEmpty()) {
            // Every unindented line opens a block; only numbered displays are kept.
            finish(block, found);
            if (const auto match = header.match(line); match.hasMatch()) {
                block = DdcutilDisplay{match.captured(1).toInt(), -1, QString()};
            }
            continue;
        }
        if (!block) {
            continue;
        }
        if (const auto match = bus.match(line); match.hasMatch()) {
            block->bus = match.captured(1).toInt();
        } else if (const auto match = monitor.match(line); match.hasMatch()) {
            block->name = modelName(match.captured(1));
        }
    }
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
            if (currentOk && maximumOk) {
                return DdcutilBrightness{current, maximum};
            }
        }
    }
    return std::nullopt;
}

}  // namespace corvantis::DdcutilOutput
