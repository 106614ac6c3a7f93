/*
 * Writes an executable shell script that logs its arguments before running the given body, and
 * reads the log back, one string per call.
 */
#include "ToolScript.h"

#include <QFile>

namespace corvantis {

ToolScript::ToolScript(const QString& body, const QString& name) : path_(dir_.filePath(name)) {
    QFile script(path_);
    script.open(QIODevice::WriteOnly);
    // The subshell keeps the changed IFS away from the body, and "$*" joins with its first
    // character: `get volume` is logged as get|volume.
    const QString text = QStringLiteral("#!/bin/sh\n(IFS='|'; printf '%s\\n' \"$*\") >> '") +
                         file("calls.log") + QStringLiteral("'\n") + body + QStringLiteral("\n");
    script.write(text.toUtf8());
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList ToolScript::calls() const {
    QFile log(dir_.filePath(QStringLiteral("calls.log")));
    // Before the first call there is no log.
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace corvantis
