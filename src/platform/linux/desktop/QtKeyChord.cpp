#include "desktop/QtKeyChord.h"

#include <QString>
#include <Qt>
#include <array>
#include <utility>

#include "Modifiers.h"
#include "desktop/KeyCodeByName.h"

namespace corvantis {
namespace {

// The named keys whose Qt name differs from the one this program gives them.
std::optional<QString> keyName(Qt::Key key) {
    static const std::array<std::pair<Qt::Key, const char*>, 15> named{{
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Return"},
        {Qt::Key_Enter, "Return"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "Page Up"},
        {Qt::Key_PageDown, "Page Down"},
        {Qt::Key_Left, "\u2190"},
        {Qt::Key_Right, "\u2192"},
        {Qt::Key_Up, "\u2191"},
        {Qt::Key_Down, "\u2193"},
    }};
    for (const auto& [qtKey, name] : named) {
        if (qtKey == key) {
            return QString::fromUtf8(name);
        }
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20) {
        return QStringLiteral("F%1").arg(int(key) - int(Qt::Key_F1) + 1);
    }
    if (key == Qt::Key_Space) {
        return QStringLiteral("Space");
    }
    if (key == Qt::Key_Minus) {
        return QStringLiteral("\u2212");
    }
    // Letters, digits and punctuation are their own (upper-case) characters.
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        return QString(QChar(static_cast<char16_t>(key)));
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyChord> chordFromQtKey(int combination) {
    const QKeyCombination parts = QKeyCombination::fromCombined(combination);
    const std::array<std::pair<Qt::KeyboardModifier, std::uint64_t>, 4> flags{
        {{Qt::MetaModifier, Modifiers::command},
         {Qt::ControlModifier, Modifiers::control},
         {Qt::AltModifier, Modifiers::option},
         {Qt::ShiftModifier, Modifiers::shift}}};
    Qt::KeyboardModifiers unknown = parts.keyboardModifiers();
    std::uint64_t chordFlags = 0;
    for (const auto& [modifier, flag] : flags) {
        if (unknown.testFlag(modifier)) {
            chordFlags |= flag;
            unknown.setFlag(modifier, false);
        }
    }
    const auto name = keyName(parts.key());
    const auto code = name ? keyCodeByName(*name) : std::nullopt;
    if (unknown != Qt::NoModifier || !code) {
        return std::nullopt;
    }
    return KeyChord{*code, chordFlags};
}

}  // namespace corvantis
