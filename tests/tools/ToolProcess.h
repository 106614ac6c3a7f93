/*
 * Gives the tool tests one blocking call that runs a program and returns its exit code and both
 * output streams as text.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace corvantis {

struct ToolOutcome {
    // Stays -1 when the program could not be started, ran over the limit or crashed.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the given environment, as the application runs its tools.
inline ToolOutcome runTool(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                           int limitMs = 60000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also false when the program failed to start; killing it then does nothing.
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace corvantis
