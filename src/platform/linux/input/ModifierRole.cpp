/*
 * Ties each modifier role to its virtual key and display name in one table, which the lookups scan
 * in either direction. Flag bits are not stored here: heldFlags() goes from role to virtual key
 * and asks KeyTranslation for that key's bits. ModifierRole::none has no row, so it falls through
 * to each lookup's empty answer.
 */
#include "input/ModifierRole.h"

#include <array>

#include "KeyVocabulary.h"
#include "input/KeyTranslation.h"

namespace corvantis::ModifierRoles {
namespace {

struct RoleRow {
    ModifierRole role;
    std::int64_t virtualKey;
    std::string_view name;
};

// Searches stop at the first match, so a role or virtual key repeated in a later row would not be
// found there. A role added to the enum without a row here would report key -1, no flags and an
// empty name.
constexpr std::array kRoles = std::to_array<RoleRow>({
    {ModifierRole::capsLock, KeyCode::capsLock, "Caps Lock"},
    {ModifierRole::leftShift, KeyCode::shift, "left Shift"},
    {ModifierRole::rightShift, KeyCode::rightShift, "right Shift"},
    {ModifierRole::leftControl, KeyCode::control, "left Control"},
    {ModifierRole::rightControl, KeyCode::rightControl, "right Control"},
    {ModifierRole::leftOption, KeyCode::option, "left Alt"},
    {ModifierRole::rightOption, KeyCode::rightOption, "right Alt"},
    {ModifierRole::leftCommand, KeyCode::command, "left Super"},
    {ModifierRole::rightCommand, KeyCode::rightCommand, "right Super"},
    {ModifierRole::function, KeyCode::function, "Fn"},
});

const RoleRow* rowOf(ModifierRole role) {
    for (const auto& row : kRoles) {
        if (row.role == role)
            return &row;
    }
    return nullptr;
}

}  // namespace

std::int64_t virtualKey(ModifierRole role) {
    const RoleRow* row = rowOf(role);
    return row ? row->virtualKey : -1;
}

ModifierRole ofVirtualKey(std::int64_t key) {
    for (const auto& row : kRoles) {
        if (row.virtualKey == key)
            return row.role;
    }
    return ModifierRole::none;
}

std::uint64_t heldFlags(ModifierRole role) {
    const RoleRow* row = rowOf(role);
    return row ? KeyTranslation::modifierFlags(row->virtualKey) : 0;
}

std::string_view name(ModifierRole role) {
    const RoleRow* row = rowOf(role);
    return row ? row->name : std::string_view{};
}

}  // namespace corvantis::ModifierRoles
