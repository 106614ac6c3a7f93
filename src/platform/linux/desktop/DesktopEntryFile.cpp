/*
 * Parses one desktop entry in a single pass over its lines, collecting up to three candidate names
 * and the type. Which name to show, and whether the entry counts at all, is decided after the last
 * line, so the order of the keys does not matter. A hidden entry ends the pass at once.
 */
#include "desktop/DesktopEntryFile.h"

#include <QList>

namespace corvantis::DesktopEntryFile {
namespace {

bool isTrue(const QByteArray& value) {
    return value.trimmed() == "true";
}

}  // namespace

std::optional<InstalledApplications::Entry> parse(const QByteArray& bytes, const std::string& id,
                                                  const QString& language) {
    if (bytes.size() > maxBytes)
        return std::nullopt;
    // For "ko_KR.UTF-8" these are "ko" and "ko_KR"; for a plain "ko" both are "ko", and the
    // translation lands in fullName.
    const QByteArray shortLanguage = language.section(QLatin1Char('_'), 0, 0).toUtf8();
    const QByteArray fullLanguage = language.section(QLatin1Char('.'), 0, 0).toUtf8();
    QByteArray name, shortName, fullName, type;
    InstalledApplications::Entry entry;
    entry.id = id;
    bool inMain = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        // Trimming also takes off the carriage return of files with CRLF line ends.
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Only the main group: actions and other groups have Names of their own.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMain || equals <= 0 || line.startsWith('#'))
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Name")
            name = value;
        else if (!fullLanguage.isEmpty() && key == "Name[" + fullLanguage + "]")
            fullName = value;
        else if (!shortLanguage.isEmpty() && key == "Name[" + shortLanguage + "]")
            shortName = value;
        else if (key == "Type")
            type = value;
        else if (key == "Icon")
            entry.icon = value.toStdString();
        else if (key == "StartupWMClass")
            entry.windowClass = value.toStdString();
        else if ((key == "NoDisplay" || key == "Hidden") && isTrue(value))
            return std::nullopt;
    }
    // An empty translation counts as none, so "Name[ko]=" falls back to Name.
    const QByteArray shown = !fullName.isEmpty() ? fullName : !shortName.isEmpty() ? shortName : name;
    if (type != "Application" || shown.isEmpty())
        return std::nullopt;
    // Going through QString replaces invalid UTF-8, so the stored name is valid.
    entry.name = QString::fromUtf8(shown).toStdString();
    return entry;
}

}  // namespace corvantis::DesktopEntryFile
