/*
 * Gives each monitor an id and turns such an id back into ddcutil options. Encoding writes a ':'
 * inside a part as %3A, so splitting an identity at ':' yields exactly its three parts. An
 * identity always contains ':' and a bus number never does, which keeps the two forms apart.
 */
#include "MonitorId.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace corvantis::MonitorId {

namespace {

constexpr int kParts = 3;

// The order of the parts must match the options in selector. A blank part keeps its place, as in
// "DEL::ABC123"; an empty result means that nothing is known.
QString identity(const DdcutilDisplay& display) {
    if (display.manufacturer.isEmpty() && display.model.isEmpty() && display.serial.isEmpty()) {
        return {};
    }
    QStringList parts;
    for (const QString& part : {display.manufacturer, display.model, display.serial}) {
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(part)));
    }
    return parts.join(':');
}

// Percent-encoded text only: no spaces, separators, parentheses or option dashes in front.
bool isEncodedIdentity(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._~%][A-Za-z0-9._~%-]{0,199}$|^$"));
    const QStringList parts = id.split(':');
    return id.size() <= 600 && parts.size() == kParts &&
           std::all_of(parts.begin(), parts.end(),
                       [](const QString& part) { return pattern.match(part).hasMatch(); });
}

}  // namespace

QStringList listed(const std::vector<DdcutilDisplay>& displays) {
    QStringList identities;
    for (const DdcutilDisplay& display : displays) {
        identities.append(identity(display));
    }
    QStringList ids;
    for (qsizetype i = 0; i < identities.size(); ++i) {
        const QString& own = identities.at(i);
        // Every holder of a shared identity falls back, not just the later ones: two identical
        // monitors on buses 4 and 5 are listed as "4" and "5".
        const bool unique = !own.isEmpty() && identities.count(own) == 1;
        ids.append(unique ? own : QString::number(displays[static_cast<std::size_t>(i)].bus));
    }
    return ids;
}

std::optional<QStringList> selector(const QString& id) {
    static const QRegularExpression busNumber(QStringLiteral("^[0-9]{1,4}$"));
    if (busNumber.match(id).hasMatch()) {
        return QStringList{QStringLiteral("--bus"), id};
    }
    if (!isEncodedIdentity(id)) {
        return std::nullopt;
    }
    const QStringList parts = id.split(':');
    static const QStringList options{QStringLiteral("--mfg="), QStringLiteral("--model="),
                                     QStringLiteral("--sn=")};
    QStringList arguments;
    for (int i = 0; i < kParts; ++i) {
        // Blank parts add no option, so "DEL::ABC123" becomes --mfg=DEL and --sn=ABC123.
        const QString value = QUrl::fromPercentEncoding(parts.at(i).toLatin1());
        // One argument per option, so a value can never be read as an option of its own.
        if (!value.isEmpty()) {
            arguments.append(options.at(i) + value);
        }
    }
    // The id "::" passes the format check but names no monitor, so it is refused here.
    if (arguments.isEmpty()) {
        return std::nullopt;
    }
    return arguments;
}

}  // namespace corvantis::MonitorId
