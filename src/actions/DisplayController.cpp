/*
 * Lists monitors through a command-line helper, reads their luminance and steps it on request. A
 * scan or a change takes the busy flag on the main thread, hands its job a snapshot of the helper
 * settings, and releases the flag in a finish or fail method queued back to the controller. A
 * change relies on the current and maximum values left by an earlier scan, so a monitor without
 * both readings is refused. Failures travel as exceptions inside a job and become report or notice
 * text before they leave it.
 */
#include "DisplayController.h"

#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "ActionFailure.h"
#include "BundledTool.h"

namespace corvantis {
namespace {

const QString helperName = QStringLiteral("corvantis-ddc");

using Tool = DisplayController::Tool;

// Invalid UTF-8 yields an empty string, not replacement characters, so number() rejects it and a
// failed run falls back to the generic message. Stateless decoding counts a sequence cut off at
// the end as an error too.
QString decodedTrimmed(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) {
        return {};
    }
    return text.trimmed();
}

QString describe(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const ActionFailure*>(&error)) {
        return failure->description();
    }
    return QString::fromUtf8(error.what());
}

// The CR LF alternative comes first so that the pair counts as one break; "a\r\nb" gives two
// lines, not three with an empty one between.
QStringList lines(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{0085}\\x{2028}\\x{2029}]"));
    return text.split(lineBreak);
}

}  // namespace

namespace {

// Blocks the calling thread until the run ends. The path is checked on each run, because the
// helper can disappear after the snapshot was taken.
QString runTool(const Tool& tool, const QStringList& arguments) {
    if (!tool.path || !BundledTool::usable(*tool.path)) {
        throw ActionFailure(
            QStringLiteral("DDC helper is not installed. Install the Corvantis package. DDC needs "
                           "ddcutil and the i2c-dev module."));
    }
    ToolRequest request;
    request.program = tool.path->toStdString();
    for (const QString& argument : arguments) {
        request.arguments.push_back(argument.toStdString());
    }
    request.timeLimit = tool.timeouts.terminateAfter;
    // The runner wants the grace period after the time limit, not a second absolute limit: with
    // the defaults, 5000 - 4000 gives 1000 ms.
    request.killGrace = tool.timeouts.killAfter - tool.timeouts.terminateAfter;
    const ToolResult result = tool.runner->run(request);
    if (!result.launched) {
        throw std::runtime_error(result.error);
    }
    if (result.end != ToolEnd::exited) {
        throw ActionFailure(helperName + QStringLiteral(": ") + QString::fromStdString(result.reason()));
    }
    QString text = decodedTrimmed(result.output);
    // On a nonzero exit the helper's own output becomes the error text, if it left any.
    if (result.exitCode != 0) {
        throw ActionFailure(text.isEmpty() ? QStringLiteral("DDC request failed or timed out.") : text);
    }
    return text;
}

QString detailFor(std::int64_t current, std::int64_t maximum) {
    return QStringLiteral("DDC read verified · %1/%2 · writes unverified until used")
        .arg(current)
        .arg(maximum);
}

// Catches its own failures, so one unresponsive monitor costs only its own readings and the scan
// goes on to the next.
DetectedDisplay probe(const Tool& tool, QString name, QString id) {
    // The aggregate takes the id before the name, the reverse of this function's parameters.
    DetectedDisplay display{std::move(id), std::move(name), std::nullopt, std::nullopt, QString()};
    try {
        display.current =
            DisplayController::number(runTool(tool, {QStringLiteral("display"), display.id,
                                                     QStringLiteral("get"), QStringLiteral("luminance")}));
        const auto maximum =
            DisplayController::number(runTool(tool, {QStringLiteral("display"), display.id,
                                                     QStringLiteral("max"), QStringLiteral("luminance")}));
        display.maximum = maximum;
        display.detail = display.current && maximum && *maximum >= 1
                             ? detailFor(*display.current, *maximum)
                             : QStringLiteral("Brightness read unsupported");
    } catch (const std::exception& error) {
        // When the second read throws, the current value stays but the maximum is absent, which is
        // enough for responds() and change() to turn the monitor down.
        display.maximum = std::nullopt;
        display.detail = QStringLiteral("DDC unavailable: ") + describe(error);
    }
    return display;
}

bool responds(const DetectedDisplay& display) {
    return display.current && display.maximum && *display.maximum > 0;
}

}  // namespace

DisplayController::DisplayController(ToolRunner& tools, QObject* parent) : QObject(parent), tools_(tools) {
    // With a single thread, jobs run one after another, so two helper runs from the queue never
    // overlap.
    queue_.setMaxThreadCount(1);
    queue_.setObjectName(QStringLiteral("Corvantis.DDC"));
}

DisplayController::~DisplayController() {
    queue_.clear();
    // Jobs capture this, so the object must outlive the one in progress. Result calls already
    // posted are discarded with the QObject.
    queue_.waitForDone();
}

std::optional<QString> DisplayController::helper() {
    return BundledTool::find(helperName);
}

void DisplayController::setHelperPath(std::optional<QString> path) {
    helperOverride_ = std::move(path);
}

void DisplayController::setTimeouts(Timeouts timeouts) {
    timeouts_ = timeouts;
}

DisplayController::Tool DisplayController::tool() const {
    return Tool{&tools_, helperOverride_ ? helperOverride_ : helper(), timeouts_};
}

QString DisplayController::command(const QStringList& arguments) const {
    return runTool(tool(), arguments);
}

std::optional<std::int64_t> DisplayController::number(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::string_view whole(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool signed_ = !whole.empty() && (whole.front() == '+' || whole.front() == '-');
    const std::string_view digits = whole.substr(signed_ ? 1 : 0);
    // Rejects a lone sign, a second sign and any stray character: "+42" passes on "42", while
    // "+-5" and "42%" yield nothing.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars takes a leading minus but not a plus.
    const std::string_view parsed = whole.front() == '-' ? whole : digits;
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    // The characters are known to be digits here, so what remains to catch is a value outside 64
    // bits, such as 9223372036854775808.
    if (error != std::errc() || stop != parsed.data() + parsed.size()) {
        return std::nullopt;
    }
    return value;
}

void DisplayController::scan() {
    if (busy_) {
        return;
    }
    setBusy(true);
    setReport(QStringLiteral("Probing external displays…"));
    // tool() is evaluated here, on the calling thread, so later changes to the path or timeouts
    // don't affect a job already queued.
    queue_.start([this, tool = tool()] {
        QList<DetectedDisplay> found;
        QString report;
        try {
            const QString list = runTool(tool, {QStringLiteral("display"), QStringLiteral("list")});
            // The name match is greedy and the id is the last parenthesised group: "[1] LG (HDMI)
            // (AB12)" gives name "LG (HDMI)" and id "AB12". Lines of any other shape are skipped.
            static const QRegularExpression pattern(QStringLiteral("^\\[\\d+\\] (.*) \\(([^)]+)\\)$"));
            for (const QString& line : lines(list)) {
                const auto match = pattern.match(line);
                if (match.hasMatch()) {
                    found.append(probe(tool, match.captured(1), match.captured(2)));
                }
            }
            const auto responding = std::count_if(found.begin(), found.end(), responds);
            // With no monitor recognised, the helper's own output is shown, as it may say why.
            report = found.isEmpty() ? list
                                     : QStringLiteral("%1 of %2 displays responded to DDC brightness reads.")
                                           .arg(responding)
                                           .arg(found.size());
        } catch (const std::exception& error) {
            found.clear();
            report = describe(error);
        }
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found), report = std::move(report)] { finishScan(found, report); },
            Qt::QueuedConnection);
    });
}

void DisplayController::change(const Settings& settings, int direction) {
    if (busy_) {
        return;
    }
    const QString wanted = QString::fromStdString(settings.displayID);
    const auto target = std::find_if(displays_.cbegin(), displays_.cend(),
                                     [&](const DetectedDisplay& display) { return display.id == wanted; });
    if (target == displays_.cend() || !target->current || !target->maximum || *target->maximum < 1) {
        notice(Notice::failure(QStringLiteral(
            "Choose a DDC-capable monitor in Settings after scanning. No brightness change was made.")));
        return;
    }
    setBusy(true);
    const std::int64_t maximum = *target->maximum;
    const double exactStep =
        static_cast<double>(maximum) * static_cast<double>(settings.brightnessStep) / 100.0;
    // The step is a percentage of the monitor's maximum, rounded, and at least one unit: 5% of 50
    // is 2.5 and becomes 3, while 4% of 10 is 0.4 and would otherwise round to no change.
    const std::int64_t step = std::max<std::int64_t>(1, std::llround(exactStep));
    // The request is relative, so the sign carries the direction; a direction of zero counts as
    // up.
    const std::int64_t delta = step * (direction < 0 ? -1 : 1);
    queue_.start([this, tool = tool(), id = target->id, name = target->name, maximum, delta] {
        try {
            runTool(tool, {QStringLiteral("display"), id, QStringLiteral("chg"), QStringLiteral("luminance"),
                           QString::number(delta)});
            const auto readBack = number(runTool(
                tool, {QStringLiteral("display"), id, QStringLiteral("get"), QStringLiteral("luminance")}));
            // Captures copies, because the job and its own captures may be gone when the main
            // thread runs this call.
            QMetaObject::invokeMethod(
                this, [=, this] { finishChange(id, name, maximum, readBack); }, Qt::QueuedConnection);
        } catch (const std::exception& error) {
            QMetaObject::invokeMethod(
                this, [this, description = describe(error)] { failChange(description); },
                Qt::QueuedConnection);
        }
    });
}

void DisplayController::finishScan(QList<DetectedDisplay> found, QString report) {
    // The old list is replaced even after a failed scan, which delivers an empty one.
    displays_ = std::move(found);
    emit displaysChanged();
    setBusy(false);
    setReport(report);
}

void DisplayController::finishChange(const QString& id, const QString& name, std::int64_t maximum,
                                     std::optional<std::int64_t> readBack) {
    setBusy(false);
    const auto changed = std::find_if(displays_.begin(), displays_.end(),
                                      [&](const DetectedDisplay& display) { return display.id == id; });
    if (changed != displays_.end()) {
        // A readback that was not a number clears the stored value, so change() refuses this
        // monitor until a scan reads it again.
        changed->current = readBack;
        emit displaysChanged();
    }
    if (!readBack) {
        notice(Notice::info(QStringLiteral("DDC write sent; readback was not numeric.")));
        return;
    }
    notice(Notice::info(name + QStringLiteral(": brightness read back ") + QString::number(*readBack) +
                        QLatin1Char('/') + QString::number(maximum)));
}

void DisplayController::failChange(const QString& description) {
    setBusy(false);
    notice(Notice::failure(QStringLiteral("DDC failed: ") + description +
                           QStringLiteral(". Check DDC/CI in the monitor's menu and its cable/adapter.")));
}

void DisplayController::setBusy(bool busy) {
    // Signals go out only on a real change, so repeated calls with the same value stay silent.
    if (busy_ == busy) {
        return;
    }
    busy_ = busy;
    emit busyChanged(busy);
}

void DisplayController::setReport(const QString& report) {
    if (report_ == report) {
        return;
    }
    report_ = report;
    emit reportChanged(report);
}

}  // namespace corvantis
