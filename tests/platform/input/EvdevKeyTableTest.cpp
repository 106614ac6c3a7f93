// Every row of the evdev key and media tables, pinned against a table written by hand from the
// kernel's key names (linux/input-event-codes.h) and the names the rule model gives virtual key codes.
// It is deliberately not derived from the tables it checks: a row moved, added or lost there shows here.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Trigger.h"
#include "input/KeyTranslation.h"

namespace corvantis {
namespace {

// One expected row: the two lookup directions and the label are checked from it. Two rows may
// share a virtual key but no two share an evdev code; virtual key 105 has KEY_F13, which posts,
// and KEY_SYSRQ, which does not.
struct KeyRow {
    unsigned evdev;
    // Only used to name the row in a failure message.
    const char* kernelName;
    std::int64_t virtualKey;
    // The label of a plain key trigger with that code ("Key N" for codes the rule model leaves unnamed).
    const char* label;
    // Whether posting this virtual key presses this evdev key (the first of several sharing it).
    bool posts = true;
};

// The # operator takes the argument before macro expansion, so ROW(KEY_A, 0, "A") stores the
// number of KEY_A as evdev and the text "KEY_A" as kernelName. The variadic tail lets a row leave
// out the last field, which then takes its default of true; ROW(KEY_SYSRQ, 105, "F13", false) sets
// it.
#define ROW(code, ...)           \
    KeyRow {                     \
        code, #code, __VA_ARGS__ \
    }

// ANSI positions; the keypad, ISO, JIS and Korean keys by where they sit; PC-only keys of an extended
// keyboard (Print Screen, Scroll Lock, Pause, Insert) stand in for F13, F14, F15 and Help.
const std::vector<KeyRow>& expectedKeys() {
    // Built on the first call and shared by the tests after that. Rows run by virtual key for
    // reading, but no check depends on their order. Virtual keys 105, 107, 113 and 114 appear
    // twice, and exactly one row of each pair may post, since the reverse lookup can return just
    // one evdev code. Numbers left out, such as 52 or 66, have no key here, and a table row for
    // one of them fails the last test.
    static const std::vector<KeyRow> rows{
        ROW(KEY_A, 0, "A"),
        ROW(KEY_S, 1, "S"),
        ROW(KEY_D, 2, "D"),
        ROW(KEY_F, 3, "F"),
        ROW(KEY_H, 4, "H"),
        ROW(KEY_G, 5, "G"),
        ROW(KEY_Z, 6, "Z"),
        ROW(KEY_X, 7, "X"),
        ROW(KEY_C, 8, "C"),
        ROW(KEY_V, 9, "V"),
        ROW(KEY_102ND, 10, "Key 10"),
        ROW(KEY_B, 11, "B"),
        ROW(KEY_Q, 12, "Q"),
        ROW(KEY_W, 13, "W"),
        ROW(KEY_E, 14, "E"),
        ROW(KEY_R, 15, "R"),
        ROW(KEY_Y, 16, "Y"),
        ROW(KEY_T, 17, "T"),
        ROW(KEY_1, 18, "1"),
        ROW(KEY_2, 19, "2"),
        ROW(KEY_3, 20, "3"),
        ROW(KEY_4, 21, "4"),
        ROW(KEY_6, 22, "6"),
        ROW(KEY_5, 23, "5"),
        ROW(KEY_EQUAL, 24, "="),
        ROW(KEY_9, 25, "9"),
        ROW(KEY_7, 26, "7"),
        ROW(KEY_MINUS, 27, "\u2212"),
        ROW(KEY_8, 28, "8"),
        ROW(KEY_0, 29, "0"),
        ROW(KEY_RIGHTBRACE, 30, "]"),
        ROW(KEY_O, 31, "O"),
        ROW(KEY_U, 32, "U"),
        ROW(KEY_LEFTBRACE, 33, "["),
        ROW(KEY_I, 34, "I"),
        ROW(KEY_P, 35, "P"),
        ROW(KEY_ENTER, 36, "Return"),
        ROW(KEY_L, 37, "L"),
        ROW(KEY_J, 38, "J"),
        ROW(KEY_APOSTROPHE, 39, "'"),
        ROW(KEY_K, 40, "K"),
        ROW(KEY_SEMICOLON, 41, ";"),
        ROW(KEY_BACKSLASH, 42, "\\"),
        ROW(KEY_COMMA, 43, ","),
        ROW(KEY_SLASH, 44, "/"),
        ROW(KEY_N, 45, "N"),
        ROW(KEY_M, 46, "M"),
        ROW(KEY_DOT, 47, "."),
        ROW(KEY_TAB, 48, "Tab"),
        ROW(KEY_SPACE, 49, "Space"),
        ROW(KEY_GRAVE, 50, "`"),
        ROW(KEY_BACKSPACE, 51, "Backspace"),
        ROW(KEY_ESC, 53, "Escape"),
        ROW(KEY_RIGHTMETA, 54, "Right Super"),
        ROW(KEY_LEFTMETA, 55, "Left Super"),
        ROW(KEY_LEFTSHIFT, 56, "Left Shift"),
        ROW(KEY_CAPSLOCK, 57, "Caps Lock"),
        ROW(KEY_LEFTALT, 58, "Left Alt"),
        ROW(KEY_LEFTCTRL, 59, "Left Ctrl"),
        ROW(KEY_RIGHTSHIFT, 60, "Right Shift"),
        ROW(KEY_RIGHTALT, 61, "Right Alt"),
        ROW(KEY_RIGHTCTRL, 62, "Right Ctrl"),
        ROW(KEY_FN, 63, "Fn"),
        ROW(KEY_F17, 64, "F17"),
        ROW(KEY_KPDOT, 65, "Key 65"),
        ROW(KEY_KPASTERISK, 67, "Key 67"),
        ROW(KEY_KPPLUS, 69, "Key 69"),
        ROW(KEY_NUMLOCK, 71, "Key 71"),  // the keypad's Clear key sits there
        ROW(KEY_KPSLASH, 75, "Key 75"),
        ROW(KEY_KPENTER, 76, "Key 76"),
        ROW(KEY_KPMINUS, 78, "Key 78"),
        ROW(KEY_F18, 79, "F18"),
        ROW(KEY_F19, 80, "F19"),
        ROW(KEY_KPEQUAL, 81, "Key 81"),
        ROW(KEY_KP0, 82, "Key 82"),
        ROW(KEY_KP1, 83, "Key 83"),
        ROW(KEY_KP2, 84, "Key 84"),
        ROW(KEY_KP3, 85, "Key 85"),
        ROW(KEY_KP4, 86, "Key 86"),
        ROW(KEY_KP5, 87, "Key 87"),
        ROW(KEY_KP6, 88, "Key 88"),
        ROW(KEY_KP7, 89, "Key 89"),
        ROW(KEY_F20, 90, "F20"),
        ROW(KEY_KP8, 91, "Key 91"),
        ROW(KEY_KP9, 92, "Key 92"),
        ROW(KEY_YEN, 93, "Key 93"),
        ROW(KEY_RO, 94, "Key 94"),
        ROW(KEY_KPCOMMA, 95, "Key 95"),
        ROW(KEY_F5, 96, "F5"),
        ROW(KEY_F6, 97, "F6"),
        ROW(KEY_F7, 98, "F7"),
        ROW(KEY_F3, 99, "F3"),
        ROW(KEY_F8, 100, "F8"),
        ROW(KEY_F9, 101, "F9"),
        ROW(KEY_HANJA, 102, "Key 102"),  // HID LANG2
        ROW(KEY_F11, 103, "F11"),
        ROW(KEY_HANGEUL, 104, "Key 104"),  // HID LANG1, the 한/영 key
        ROW(KEY_F13, 105, "F13"),
        ROW(KEY_SYSRQ, 105, "F13", false),
        ROW(KEY_F16, 106, "F16"),
        ROW(KEY_F14, 107, "F14"),
        ROW(KEY_SCROLLLOCK, 107, "F14", false),
        ROW(KEY_F10, 109, "F10"),
        ROW(KEY_COMPOSE, 110, "Key 110"),  // the context-menu key
        ROW(KEY_F12, 111, "F12"),
        ROW(KEY_F15, 113, "F15"),
        ROW(KEY_PAUSE, 113, "F15", false),
        ROW(KEY_INSERT, 114, "Insert"),
        ROW(KEY_HELP, 114, "Insert", false),
        ROW(KEY_HOME, 115, "Home"),
        ROW(KEY_PAGEUP, 116, "Page Up"),
        ROW(KEY_DELETE, 117, "Delete"),
        ROW(KEY_F4, 118, "F4"),
        ROW(KEY_END, 119, "End"),
        ROW(KEY_F2, 120, "F2"),
        ROW(KEY_PAGEDOWN, 121, "Page Down"),
        ROW(KEY_F1, 122, "F1"),
        ROW(KEY_LEFT, 123, "\u2190"),
        ROW(KEY_RIGHT, 124, "\u2192"),
        ROW(KEY_DOWN, 125, "\u2193"),
        ROW(KEY_UP, 126, "\u2191"),
    };
    return rows;
}

// The media counterpart of KeyRow. It is a separate type because media types are numbered on their
// own: 0 is Volume Up here but the A key among virtual keys.
struct MediaRow {
    unsigned evdev;
    const char* kernelName;
    std::int64_t mediaType;
    const char* label;
    // False for a key that is understood when pressed but is not the one pressed when its media
    // type is posted.
    bool posts = true;
};

// Works as ROW does: the number and the spelled name come from the same argument, so they cannot
// drift apart.
#define MEDIA(code, ...)         \
    MediaRow {                   \
        code, #code, __VA_ARGS__ \
    }

const std::vector<MediaRow>& expectedMedia() {
    // Type 16 has three evdev keys. KEY_PLAYPAUSE is the one posted; KEY_PLAYCD and KEY_PAUSECD
    // are only read, so their rows end in false.
    static const std::vector<MediaRow> rows{
        MEDIA(KEY_VOLUMEUP, 0, "Volume Up"),
        MEDIA(KEY_VOLUMEDOWN, 1, "Volume Down"),
        MEDIA(KEY_BRIGHTNESSUP, 2, "Brightness Up"),
        MEDIA(KEY_BRIGHTNESSDOWN, 3, "Brightness Down"),
        MEDIA(KEY_MUTE, 7, "Mute"),
        MEDIA(KEY_PLAYPAUSE, 16, "Play / Pause"),
        MEDIA(KEY_NEXTSONG, 17, "Next Track"),
        MEDIA(KEY_PREVIOUSSONG, 18, "Previous Track"),
        MEDIA(KEY_PLAYCD, 16, "Play / Pause", false),
        MEDIA(KEY_PAUSECD, 16, "Play / Pause", false),
    };
    return rows;
}

#undef ROW
#undef MEDIA

// Checks three things per row: evdev to virtual key, virtual key to label and, for posting rows,
// virtual key back to evdev. The checks are EXPECTs, so one bad row does not hide those after it.
TEST(EvdevKeyTable, EveryKeyRowMatchesTheKernelNameAndTheKeyName) {
    for (const KeyRow& row : expectedKeys()) {
        SCOPED_TRACE(row.kernelName);
        // The lookup yields an optional, and an empty one never equals a number, so a code missing
        // from the table fails here without being dereferenced.
        EXPECT_EQ(KeyTranslation::virtualKeyFromEvdev(row.evdev), row.virtualKey);
        EXPECT_EQ(Trigger(Trigger::Kind::key, row.virtualKey, 0).label(), row.label);
        // Rows that do not post must skip the way back: for KEY_SYSRQ the virtual key is 105, and
        // evdevFromVirtualKey(105) gives KEY_F13.
        if (row.posts) {
            EXPECT_EQ(KeyTranslation::evdevFromVirtualKey(row.virtualKey), row.evdev);
        }
    }
}

// The same three checks for media keys, with a trigger of kind media, so that the number is looked
// up among media names and not key names.
TEST(EvdevKeyTable, EveryMediaRowMatchesTheKernelNameAndTheMediaName) {
    for (const MediaRow& row : expectedMedia()) {
        SCOPED_TRACE(row.kernelName);
        EXPECT_EQ(KeyTranslation::mediaTypeFromEvdev(row.evdev), row.mediaType);
        EXPECT_EQ(Trigger(Trigger::Kind::media, row.mediaType, 0).label(), row.label);
        // For KEY_PLAYCD the type is 16, which leads back to KEY_PLAYPAUSE, so only the posting
        // row of a shared type is checked backwards.
        if (row.posts) {
            EXPECT_EQ(KeyTranslation::evdevFromMediaType(row.mediaType), row.evdev);
        }
    }
}

// Nothing in the tables that the hand-written ones lack.
TEST(EvdevKeyTable, TheTablesHoldNoOtherRows) {
    // Holds pairs and not just evdev codes, so a row with a known key but the wrong virtual key
    // counts as foreign too.
    std::set<std::pair<unsigned, std::int64_t>> keys;
    for (const KeyRow& row : expectedKeys())
        keys.emplace(row.evdev, row.virtualKey);
    for (const auto& row : KeyTranslation::keyTable())
        EXPECT_TRUE(keys.contains({row.evdev, row.virtualKey})) << "evdev " << row.evdev;
    // The loop above accepts a table that lacks a row or holds one twice; comparing sizes catches
    // either. Should a repeated row and a lost one cancel out in the count, the lost one still
    // fails in the row-by-row test.
    EXPECT_EQ(KeyTranslation::keyTable().size(), expectedKeys().size());

    // The media table gets the same treatment, with its own set because its numbers overlap those
    // of the virtual keys.
    std::set<std::pair<unsigned, std::int64_t>> media;
    for (const MediaRow& row : expectedMedia())
        media.emplace(row.evdev, row.mediaType);
    for (const auto& row : KeyTranslation::mediaTable())
        EXPECT_TRUE(media.contains({row.evdev, row.mediaType})) << "evdev " << row.evdev;
    EXPECT_EQ(KeyTranslation::mediaTable().size(), expectedMedia().size());
}

}  // namespace
}  // namespace corvantis
