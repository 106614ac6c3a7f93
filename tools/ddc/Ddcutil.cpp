#include "Ddcutil.h"

#include <QProcess>
#include <QStandardPaths>

namespace corvantis {

namespace {

// A detect over many buses can take several seconds; the caller bounds each request itself, so this
// only keeps a forgotten tool from lingering.
constexpr int kRunLimitMs = 30000;

}  // namespace

DdcutilRun Ddcutil::run(const QStringList& arguments) const {
    const QString path = program();
    if (path.isEmpty()) {
        return {false,
                QStringLiteral("ddcutil is not installed. Install the ddcutil package for DDC brightness.")};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForStarted()) {
        return {false, QStringLiteral("ddcutil could not be started: %1").arg(process.errorString())};
    }
    if (!process.waitForFinished(kRunLimitMs)) {
        process.kill();
        process.waitForFinished();
        return {false, QStringLiteral("ddcutil did not answer in time.")};
    }
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {succeeded, output};
}

QString Ddcutil::program() {
    const QString chosen = qEnvironmentVariable("CORVANTIS_DDCUTIL");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    return QStandardPaths::findExecutable(QStringLiteral("ddcutil"));
}

}  // namespace corvantis
