#include "layout/XkbModifierRoles.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>
#include <string_view>

namespace corvantis::XkbModifierRoles {
namespace {

// evdev codes are XKB key codes less this.
constexpr xkb_keycode_t kEvdevOffset = 8;

struct ContextFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateFree {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

enum class Side { left, right };

// The real modifiers the standard keymaps map the virtual ones onto (Alt and Meta to Mod1, Super and
// Hyper to Mod4, LevelThree, the AltGr of many layouts, to Mod5).
struct RealModifiers {
    xkb_mod_mask_t shift = 0;
    xkb_mod_mask_t lock = 0;
    xkb_mod_mask_t control = 0;
    xkb_mod_mask_t alt = 0;
    xkb_mod_mask_t super = 0;
    xkb_mod_mask_t levelThree = 0;
};

xkb_mod_mask_t maskOf(xkb_keymap* keymap, const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : (xkb_mod_mask_t{1} << index);
}

RealModifiers realModifiers(xkb_keymap* keymap) {
    return {maskOf(keymap, XKB_MOD_NAME_SHIFT), maskOf(keymap, XKB_MOD_NAME_CAPS),
            maskOf(keymap, XKB_MOD_NAME_CTRL),  maskOf(keymap, XKB_MOD_NAME_ALT),
            maskOf(keymap, XKB_MOD_NAME_LOGO),  maskOf(keymap, "Mod5")};
}

const char* orNull(const std::string& field) {
    return field.empty() ? nullptr : field.c_str();
}

// Left or right from the key's first symbol (Control_R, Super_L…); otherwise from where the key sits.
Side sideOf(xkb_keymap* keymap, xkb_keycode_t keycode, Side positional) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &syms) < 1)
        return positional;
    std::array<char, 64> name{};
    if (xkb_keysym_get_name(syms[0], name.data(), name.size()) <= 0)
        return positional;
    const std::string_view text(name.data());
    if (text.ends_with("_R"))
        return Side::right;
    if (text.ends_with("_L"))
        return Side::left;
    return positional;
}

Side positionalSide(ModifierRole role, unsigned evdevCode) {
    switch (role) {
        case ModifierRole::rightShift:
        case ModifierRole::rightControl:
        case ModifierRole::rightOption:
        case ModifierRole::rightCommand:
            return Side::right;
        default:
            return evdevCode == KEY_COMPOSE ? Side::right : Side::left;
    }
}

ModifierRole sided(Side side, ModifierRole left, ModifierRole right) {
    return side == Side::left ? left : right;
}

// What pressing the key alone does to the modifier state. Control, Super, Alt and Shift in that order
// when a key sets several.
ModifierRole roleOfPress(xkb_keymap* keymap, const RealModifiers& real, xkb_keycode_t keycode, Side side) {
    const std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap));
    if (!state)
        return ModifierRole::none;
    xkb_state_update_key(state.get(), keycode, XKB_KEY_DOWN);
    const xkb_mod_mask_t held = xkb_state_serialize_mods(
        state.get(), xkb_state_component(XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LATCHED));
    const xkb_mod_mask_t locked = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_LOCKED);
    if (held & real.control)
        return sided(side, ModifierRole::leftControl, ModifierRole::rightControl);
    if (held & real.super)
        return sided(side, ModifierRole::leftCommand, ModifierRole::rightCommand);
    if (held & (real.alt | real.levelThree))
        return sided(side, ModifierRole::leftOption, ModifierRole::rightOption);
    if (held & real.shift)
        return sided(side, ModifierRole::leftShift, ModifierRole::rightShift);
    if (locked & real.lock)
        return ModifierRole::capsLock;
    return ModifierRole::none;
}

}  // namespace

std::optional<ModifierRoleMap> derive(const XkbNames& names) {
    // The names are the session's; XKB_DEFAULT_* from our own environment must not change them.
    const std::unique_ptr<xkb_context, ContextFree> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return std::nullopt;
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    const xkb_rule_names rmlvo{orNull(names.rules), orNull(names.model), orNull(names.layout),
                               orNull(names.variant), orNull(names.options)};
    const std::unique_ptr<xkb_keymap, KeymapFree> keymap(
        xkb_keymap_new_from_names(context.get(), &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;

    const RealModifiers real = realModifiers(keymap.get());
    ModifierRoleMap roles = ModifierRoleMap::positional();
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap.get());
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap.get()); keycode <= last; ++keycode) {
        if (keycode < kEvdevOffset || xkb_keymap_num_layouts_for_key(keymap.get(), keycode) == 0)
            continue;
        const unsigned evdevCode = keycode - kEvdevOffset;
        // XKB has no Fn modifier (the key is XF86Fn at most): Fn stays Fn.
        if (roles.role(evdevCode) == ModifierRole::function)
            continue;
        const Side side = sideOf(keymap.get(), keycode, positionalSide(roles.role(evdevCode), evdevCode));
        roles.set(evdevCode, roleOfPress(keymap.get(), real, keycode, side));
    }
    return roles;
}

}  // namespace corvantis::XkbModifierRoles
