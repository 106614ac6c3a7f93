/*
 * Asks for a path through Qt's modal file dialogs and returns it without touching the file. Each
 * call blocks until the user answers; a cancelled dialog yields an empty string, which becomes
 * nullopt.
 */
#include "shell/QtFilePanels.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace corvantis {

namespace {
const QString jsonFilter = QStringLiteral("JSON (*.json)");
}

std::optional<std::filesystem::path> QtFilePanels::chooseSaveFile(const std::string& proposedName) {
    // A relative name such as "rules.json" is proposed inside the home directory; QDir::filePath
    // leaves an absolute one as it is.
    const QString start = QDir::home().filePath(QString::fromStdString(proposedName));
    const QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), start, jsonFilter);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> QtFilePanels::chooseOpenFile() {
    const QString chosen =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QDir::homePath(), jsonFilter);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdString());
}

}  // namespace corvantis
