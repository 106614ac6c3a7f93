#include "Ddcutil.h"

#include <QStandardPaths>

#include "process/ProcessGroupToolRunner.h"

namespace corvantis {

namespace {

// A detect over many buses can take several seconds; the caller bounds each request itself, so this
// only keeps a forgotten tool from lingering.
constexpr std::chrono::seconds kRunLimit{30};
constexpr std::chrono::seconds kKillGrace{1};
// More than any answer of ddcutil; one that prints more is broken, and its text would flood the report.
constexpr std::size_t kOutputCap = 16 * 1024;

}  // namespace

DdcutilRun Ddcutil::run(const QStringList& arguments) const {
    const QString path = program();
    if (path.isEmpty()) {
        return {false,
                QStringLiteral("ddcutil is not installed. Install the ddcutil package for DDC brightness.")};
    }
    ToolRequest request;
    request.program = path.toStdString();
    for (const QString& argument : arguments) {
        request.arguments.push_back(argument.toStdString());
    }
    request.timeLimit = kRunLimit;
    request.killGrace = kKillGrace;
    request.outputCap = kOutputCap;
    // Ended with this tool by the program that runs it, whatever ddcutil leaves behind.
    request.sharesCallersGroup = true;
    ProcessGroupToolRunner runner;
    const ToolResult result = runner.run(request);
    if (!result.launched) {
        return {false,
                QStringLiteral("ddcutil could not be started: %1").arg(QString::fromStdString(result.error))};
    }
    if (result.end != ToolEnd::exited) {
        return {false, QStringLiteral("ddcutil: ") + QString::fromStdString(result.reason())};
    }
    return {result.succeeded(), QString::fromUtf8(result.output).trimmed()};
}

QString Ddcutil::program() {
    const QString chosen = qEnvironmentVariable("CORVANTIS_DDCUTIL");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    return QStandardPaths::findExecutable(QStringLiteral("ddcutil"));
}

}  // namespace corvantis
