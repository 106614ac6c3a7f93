/*
 * Builds a helper's path from the directory of the running executable and gives it out only if the
 * file passes `usable`.
 */
#include "BundledTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace corvantis::BundledTool {

QString expectedPath(const QString& name) {
    const QString programDir =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
    // cleanPath folds the `..` in the text: /opt/app/bin becomes /opt/app/libexec/corvantis/ plus
    // the name.
    return QDir::cleanPath(programDir + QStringLiteral("/../libexec/corvantis/") + name);
}

bool usable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

std::optional<QString> find(const QString& name) {
    QString path = expectedPath(name);
    if (!usable(path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace corvantis::BundledTool
