#include "widgets/ShownName.h"

#include <algorithm>

namespace corvantis {
namespace {

// Never splits a surrogate pair, so a cut name is still valid text.
QString cut(const QString& text) {
    if (text.size() <= shownNameLimit) {
        return text;
    }
    qsizetype length = shownNameLimit;
    if (text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}

// Decoding is bounded too: four bytes of UTF-8 per character is the most a kept character needs.
QString decodedPrefix(const std::string& name) {
    const std::size_t bytes = std::min(name.size(), static_cast<std::size_t>(shownNameLimit) * 4 + 4);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(bytes));
}

}  // namespace

QString shownName(const std::string& name) {
    const QString text = decodedPrefix(name);
    const QString kept = cut(text);
    return kept.size() < text.size() ? kept + QStringLiteral("…") : kept;
}

QString editableName(const std::string& name) {
    return cut(decodedPrefix(name));
}

}  // namespace corvantis
