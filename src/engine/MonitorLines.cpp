/*
 * Formats key and flags events as single lines of monitor text and picks a time format that shows
 * seconds, keeping no state between calls.
 */
#include "MonitorLines.h"

namespace corvantis::MonitorLines {
namespace {

QString upperHex(std::uint64_t value) {
    // Only the digits are upper-cased, so 0x1a0000 gives 1A0000 and callers add the lower-case 0x
    // themselves.
    return QString::number(value, 16).toUpper();
}

// Drops the time-zone fields ('t' outside quoted text) that the long format carries.
QString withoutTimeZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    // Trimming removes the gap a dropped zone leaves: "HH:mm:ss t" becomes "HH:mm:ss".
    return result.trimmed();
}

}  // namespace

QString keyLine(const Trigger& trigger, bool down, bool repeat) {
    QString line = down ? QStringLiteral("↓ ") : QStringLiteral("↑ ");
    line += QString::fromStdString(trigger.label());
    line += QStringLiteral("  code=") + QString::number(trigger.code);
    line += QStringLiteral(" flags=0x") + upperHex(trigger.modifiers);
    if (repeat)
        line += QStringLiteral(" repeat");
    return line;
}

QString flagsLine(std::int64_t keycode, std::uint64_t flags) {
    // KeyRouter reports these flags unmasked, while key triggers keep only the bits in
    // Modifiers::mask.
    return QStringLiteral("flags key=") + QString::number(keycode) + QStringLiteral(" flags=0x") +
           upperHex(flags);
}

QString inApplication(const QString& line, const QString& application) {
    return application.isEmpty() ? line : line + QStringLiteral("  app=") + application;
}

QString timeFormat(const QLocale& locale) {
    const QString shortFormat = locale.timeFormat(QLocale::ShortFormat);
    if (shortFormat.contains(u's'))
        return shortFormat;
    const QString longFormat = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    // The fixed 24-hour pattern applies when neither locale format contains an s.
    return longFormat.contains(u's') ? longFormat : QStringLiteral("HH:mm:ss");
}

}  // namespace corvantis::MonitorLines
