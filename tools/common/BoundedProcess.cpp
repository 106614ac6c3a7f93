#include "BoundedProcess.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <algorithm>

namespace corvantis {

namespace {

// How long one wait for output lasts before the deadline is looked at again.
constexpr int kWaitSliceMs = 200;

// Keeps what fits; true once something had to be dropped.
bool keep(BoundedOutput& result, const QByteArray& chunk, qsizetype maxBytes) {
    const qsizetype room = maxBytes - result.output.size();
    result.output.append(chunk.left(std::max<qsizetype>(room, 0)));
    if (chunk.size() > room) {
        result.cut = true;
    }
    return result.cut;
}

}  // namespace

void endWithThisTool(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

BoundedOutput collectBounded(QProcess& process, int limitMs, qsizetype maxBytes) {
    BoundedOutput result;
    const QDeadlineTimer deadline(limitMs);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            result.stopped = true;
            break;
        }
        const auto left =
            deadline.isForever() ? kWaitSliceMs : std::min<qint64>(deadline.remainingTime(), kWaitSliceMs);
        // False also when the program closed its output but runs on: then wait for its end instead.
        if (!process.waitForReadyRead(static_cast<int>(left)) && process.state() != QProcess::NotRunning) {
            process.waitForFinished(static_cast<int>(left));
        }
        if (keep(result, process.readAll(), maxBytes)) {
            result.stopped = true;
            break;
        }
    }
    if (result.stopped) {
        process.kill();
    }
    process.waitForFinished();
    keep(result, process.readAll(), maxBytes);
    result.succeeded =
        !result.stopped && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

}  // namespace corvantis
