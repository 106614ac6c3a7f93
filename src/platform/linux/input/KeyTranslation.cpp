#include "input/KeyTranslation.h"

#include <linux/input-event-codes.h>

#include <array>

#include "KeyVocabulary.h"
#include "Modifiers.h"

namespace corvantis::KeyTranslation {
namespace {

// ANSI layout by key position. Meta/Super is Command, Alt is Option. Where two evdev keys share a
// virtual key, the first row wins when posting: PC-only keys (Print, Scroll Lock, Pause) stand for
// F13 to F15 the way they sit on an extended keyboard, Insert for Help, the Korean 한/영 and 한자 keys
// (HID LANG1/LANG2) for the two language keys.
constexpr std::array kKeys = std::to_array<KeyPair>({
    {KEY_A, 0},           {KEY_S, 1},          {KEY_D, 2},
    {KEY_F, 3},           {KEY_H, 4},          {KEY_G, 5},
    {KEY_Z, 6},           {KEY_X, 7},          {KEY_C, 8},
    {KEY_V, 9},           {KEY_102ND, 10},     {KEY_B, 11},
    {KEY_Q, 12},          {KEY_W, 13},         {KEY_E, 14},
    {KEY_R, 15},          {KEY_Y, 16},         {KEY_T, 17},
    {KEY_1, 18},          {KEY_2, 19},         {KEY_3, 20},
    {KEY_4, 21},          {KEY_6, 22},         {KEY_5, 23},
    {KEY_EQUAL, 24},      {KEY_9, 25},         {KEY_7, 26},
    {KEY_MINUS, 27},      {KEY_8, 28},         {KEY_0, 29},
    {KEY_RIGHTBRACE, 30}, {KEY_O, 31},         {KEY_U, 32},
    {KEY_LEFTBRACE, 33},  {KEY_I, 34},         {KEY_P, 35},
    {KEY_ENTER, 36},      {KEY_L, 37},         {KEY_J, 38},
    {KEY_APOSTROPHE, 39}, {KEY_K, 40},         {KEY_SEMICOLON, 41},
    {KEY_BACKSLASH, 42},  {KEY_COMMA, 43},     {KEY_SLASH, 44},
    {KEY_N, 45},          {KEY_M, 46},         {KEY_DOT, 47},
    {KEY_TAB, 48},        {KEY_SPACE, 49},     {KEY_GRAVE, 50},
    {KEY_BACKSPACE, 51},  {KEY_ESC, 53},       {KEY_RIGHTMETA, 54},
    {KEY_LEFTMETA, 55},   {KEY_LEFTSHIFT, 56}, {KEY_CAPSLOCK, 57},
    {KEY_LEFTALT, 58},    {KEY_LEFTCTRL, 59},  {KEY_RIGHTSHIFT, 60},
    {KEY_RIGHTALT, 61},   {KEY_RIGHTCTRL, 62}, {KEY_FN, 63},
    {KEY_F17, 64},        {KEY_KPDOT, 65},     {KEY_KPASTERISK, 67},
    {KEY_KPPLUS, 69},     {KEY_NUMLOCK, 71},   {KEY_KPSLASH, 75},
    {KEY_KPENTER, 76},    {KEY_KPMINUS, 78},   {KEY_F18, 79},
    {KEY_F19, 80},        {KEY_KPEQUAL, 81},   {KEY_KP0, 82},
    {KEY_KP1, 83},        {KEY_KP2, 84},       {KEY_KP3, 85},
    {KEY_KP4, 86},        {KEY_KP5, 87},       {KEY_KP6, 88},
    {KEY_KP7, 89},        {KEY_F20, 90},       {KEY_KP8, 91},
    {KEY_KP9, 92},        {KEY_YEN, 93},       {KEY_RO, 94},
    {KEY_KPCOMMA, 95},    {KEY_F5, 96},        {KEY_F6, 97},
    {KEY_F7, 98},         {KEY_F3, 99},        {KEY_F8, 100},
    {KEY_F9, 101},        {KEY_HANJA, 102},    {KEY_F11, 103},
    {KEY_HANGEUL, 104},   {KEY_F13, 105},      {KEY_SYSRQ, 105},
    {KEY_F16, 106},       {KEY_F14, 107},      {KEY_SCROLLLOCK, 107},
    {KEY_F10, 109},       {KEY_COMPOSE, 110},  {KEY_F12, 111},
    {KEY_F15, 113},       {KEY_PAUSE, 113},    {KEY_INSERT, 114},
    {KEY_HELP, 114},      {KEY_HOME, 115},     {KEY_PAGEUP, 116},
    {KEY_DELETE, 117},    {KEY_F4, 118},       {KEY_END, 119},
    {KEY_F2, 120},        {KEY_PAGEDOWN, 121}, {KEY_F1, 122},
    {KEY_LEFT, 123},      {KEY_RIGHT, 124},    {KEY_DOWN, 125},
    {KEY_UP, 126},
});

// Media and brightness keys become system-defined events with these auxiliary key types.
constexpr std::array kMedia = std::to_array<MediaPair>({
    {KEY_VOLUMEUP, 0},
    {KEY_VOLUMEDOWN, 1},
    {KEY_BRIGHTNESSUP, 2},
    {KEY_BRIGHTNESSDOWN, 3},
    {KEY_MUTE, 7},
    {KEY_PLAYPAUSE, 16},
    {KEY_NEXTSONG, 17},
    {KEY_PREVIOUSSONG, 18},
    {KEY_PLAYCD, 16},
    {KEY_PAUSECD, 16},
});

struct ModifierBits {
    std::int64_t virtualKey;
    std::uint64_t flags;
};

// Device-independent bit plus the left/right device bit the engine tells the two sides apart by.
constexpr std::array kModifiers = std::to_array<ModifierBits>({
    {54, Modifiers::command | 0x10},
    {55, Modifiers::command | 0x8},
    {56, Modifiers::shift | 0x2},
    {60, Modifiers::shift | 0x4},
    {58, Modifiers::option | 0x20},
    {61, Modifiers::option | 0x40},
    {59, Modifiers::control | 0x1},
    {62, Modifiers::control | 0x2000},
    {KeyCode::function, Modifiers::fn},
});

}  // namespace

std::span<const KeyPair> keyTable() {
    return kKeys;
}
std::span<const MediaPair> mediaTable() {
    return kMedia;
}

std::optional<std::int64_t> virtualKeyFromEvdev(unsigned evdev) {
    for (const auto& row : kKeys) {
        if (row.evdev == evdev)
            return row.virtualKey;
    }
    return std::nullopt;
}

std::optional<unsigned> evdevFromVirtualKey(std::int64_t virtualKey) {
    for (const auto& row : kKeys) {
        if (row.virtualKey == virtualKey)
            return row.evdev;
    }
    return std::nullopt;
}

std::optional<std::int64_t> mediaTypeFromEvdev(unsigned evdev) {
    for (const auto& row : kMedia) {
        if (row.evdev == evdev)
            return row.mediaType;
    }
    return std::nullopt;
}

std::optional<unsigned> evdevFromMediaType(std::int64_t mediaType) {
    for (const auto& row : kMedia) {
        if (row.mediaType == mediaType)
            return row.evdev;
    }
    return std::nullopt;
}

std::uint64_t modifierFlags(std::int64_t virtualKey) {
    for (const auto& row : kModifiers) {
        if (row.virtualKey == virtualKey)
            return row.flags;
    }
    return 0;
}

}  // namespace corvantis::KeyTranslation
