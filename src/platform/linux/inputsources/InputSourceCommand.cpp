#include "inputsources/InputSourceCommand.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace corvantis {

namespace {

constexpr int kLimitMs = 2000;

}  // namespace

std::optional<std::string> runInputSourceCommand(const std::string& program,
                                                 const std::vector<std::string>& arguments) {
    const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QStringList qArguments;
    for (const std::string& argument : arguments) {
        qArguments << QString::fromStdString(argument);
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, qArguments);
    if (!process.waitForFinished(kLimitMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput().toStdString();
}

}  // namespace corvantis
