/*
 * Reads a JSON report from another process into the focused window and the list of open ones. Both
 * go through the same conversion, where a value of the wrong type becomes an empty field instead
 * of an error, so only an oversized report or one that is not an object is refused whole.
 */
#include "desktop/WindowReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Utf8.h"
#include "desktop/WindowIds.h"

namespace corvantis {
namespace {

ApplicationFocus::Window windowFrom(const QJsonValue& value) {
    ApplicationFocus::Window window;
    const QJsonObject object = value.toObject();
    std::vector<std::string> ids;
    const QJsonArray raw = object.value(QStringLiteral("ids")).toArray();
    // Reads up to twice maxIds strings, 16, so that a few empty or repeated ones can drop out and
    // still leave 8.
    for (qsizetype i = 0; i < raw.size() && ids.size() < WindowIds::maxIds * 2; ++i) {
        if (raw[i].isString())
            ids.push_back(raw[i].toString().toStdString());
    }
    window.ids = WindowIds::cleaned(ids);
    window.title = Utf8::truncated(object.value(QStringLiteral("title")).toString().toStdString(),
                                   WindowReport::maxTitleBytes);
    return window;
}

}  // namespace

std::optional<WindowReport> WindowReport::parse(const QByteArray& json) {
    if (json.size() > maxBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    WindowReport report;
    report.focused = windowFrom(object.value(QStringLiteral("focused")));
    for (const QJsonValue& value : object.value(QStringLiteral("windows")).toArray()) {
        if (report.windows.size() == maxWindows)
            break;
        ApplicationFocus::Window window = windowFrom(value);
        // A window without ids is left out and does not count towards maxWindows, while the
        // focused one is kept even when empty.
        if (!window.ids.empty())
            report.windows.push_back(std::move(window));
    }
    return report;
}

}  // namespace corvantis
