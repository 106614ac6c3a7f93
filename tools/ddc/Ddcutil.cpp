#include "Ddcutil.h"

#include <QProcess>
#include <QStandardPaths>

#include "BoundedProcess.h"

namespace corvantis {

namespace {

// A detect over many buses can take several seconds; the caller bounds each request itself, so this
// only keeps a forgotten tool from lingering.
constexpr int kRunLimitMs = 30000;
// More than any answer of ddcutil; an error text beyond it is cut, so the report stays readable.
constexpr qsizetype kKeptOutputBytes = 16 * 1024;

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
    endWithThisTool(process);
    process.start(path, arguments);
    if (!process.waitForStarted()) {
        return {false, QStringLiteral("ddcutil could not be started: %1").arg(process.errorString())};
    }
    const BoundedOutput result = collectBounded(process, kRunLimitMs, kKeptOutputBytes);
    QString output = QString::fromUtf8(result.output).trimmed();
    if (result.cut) {
        return {false, output + QStringLiteral("\n[ddcutil printed more than 16 KiB; the rest was cut]")};
    }
    if (result.stopped) {
        return {false, QStringLiteral("ddcutil did not answer in time.")};
    }
    return {result.succeeded, output};
}

QString Ddcutil::program() {
    const QString chosen = qEnvironmentVariable("CORVANTIS_DDCUTIL");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    return QStandardPaths::findExecutable(QStringLiteral("ddcutil"));
}

}  // namespace corvantis
