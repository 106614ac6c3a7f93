/*
 * Filters the application's key events through the installed handler and swallows those it
 * suppresses. Each event becomes an evdev code, then passes through the translator, which keeps
 * state between events, and only a translated event reaches the handler. Qt may send a shortcut
 * check before a key press, so the verdict given at the check is remembered and used up by the
 * matching press; the translator and handler thus see that press once. Events with no code or no
 * translation go on to the window untouched.
 */
#include "QtLocalEventMonitor.h"

#include <linux/input-event-codes.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <array>
#include <utility>

namespace corvantis {
namespace {

// One row of the fallback table; evdevCode searches it by qtKey and takes the first match.
struct QtKeyPair {
    int qtKey;
    unsigned evdev;
};

// Only for platforms without evdev scan codes; keys are named as typed, so shifted symbols are missing.
constexpr std::array kQtKeys = std::to_array<QtKeyPair>({
    {Qt::Key_A, KEY_A},
    {Qt::Key_B, KEY_B},
    {Qt::Key_C, KEY_C},
    {Qt::Key_D, KEY_D},
    {Qt::Key_E, KEY_E},
    {Qt::Key_F, KEY_F},
    {Qt::Key_G, KEY_G},
    {Qt::Key_H, KEY_H},
    {Qt::Key_I, KEY_I},
    {Qt::Key_J, KEY_J},
    {Qt::Key_K, KEY_K},
    {Qt::Key_L, KEY_L},
    {Qt::Key_M, KEY_M},
    {Qt::Key_N, KEY_N},
    {Qt::Key_O, KEY_O},
    {Qt::Key_P, KEY_P},
    {Qt::Key_Q, KEY_Q},
    {Qt::Key_R, KEY_R},
    {Qt::Key_S, KEY_S},
    {Qt::Key_T, KEY_T},
    {Qt::Key_U, KEY_U},
    {Qt::Key_V, KEY_V},
    {Qt::Key_W, KEY_W},
    {Qt::Key_X, KEY_X},
    {Qt::Key_Y, KEY_Y},
    {Qt::Key_Z, KEY_Z},
    {Qt::Key_0, KEY_0},
    {Qt::Key_1, KEY_1},
    {Qt::Key_2, KEY_2},
    {Qt::Key_3, KEY_3},
    {Qt::Key_4, KEY_4},
    {Qt::Key_5, KEY_5},
    {Qt::Key_6, KEY_6},
    {Qt::Key_7, KEY_7},
    {Qt::Key_8, KEY_8},
    {Qt::Key_9, KEY_9},
    {Qt::Key_F1, KEY_F1},
    {Qt::Key_F2, KEY_F2},
    {Qt::Key_F3, KEY_F3},
    {Qt::Key_F4, KEY_F4},
    {Qt::Key_F5, KEY_F5},
    {Qt::Key_F6, KEY_F6},
    {Qt::Key_F7, KEY_F7},
    {Qt::Key_F8, KEY_F8},
    {Qt::Key_F9, KEY_F9},
    {Qt::Key_F10, KEY_F10},
    {Qt::Key_F11, KEY_F11},
    {Qt::Key_F12, KEY_F12},
    {Qt::Key_F13, KEY_F13},
    {Qt::Key_F14, KEY_F14},
    {Qt::Key_F15, KEY_F15},
    {Qt::Key_F16, KEY_F16},
    {Qt::Key_F17, KEY_F17},
    {Qt::Key_F18, KEY_F18},
    {Qt::Key_F19, KEY_F19},
    {Qt::Key_F20, KEY_F20},
    {Qt::Key_Escape, KEY_ESC},
    {Qt::Key_Tab, KEY_TAB},
    {Qt::Key_Backspace, KEY_BACKSPACE},
    {Qt::Key_Return, KEY_ENTER},
    {Qt::Key_Enter, KEY_KPENTER},
    {Qt::Key_Space, KEY_SPACE},
    {Qt::Key_Insert, KEY_INSERT},
    {Qt::Key_Delete, KEY_DELETE},
    {Qt::Key_Home, KEY_HOME},
    {Qt::Key_End, KEY_END},
    {Qt::Key_PageUp, KEY_PAGEUP},
    {Qt::Key_PageDown, KEY_PAGEDOWN},
    {Qt::Key_Left, KEY_LEFT},
    {Qt::Key_Right, KEY_RIGHT},
    {Qt::Key_Up, KEY_UP},
    {Qt::Key_Down, KEY_DOWN},
    {Qt::Key_Minus, KEY_MINUS},
    {Qt::Key_Equal, KEY_EQUAL},
    {Qt::Key_BracketLeft, KEY_LEFTBRACE},
    {Qt::Key_BracketRight, KEY_RIGHTBRACE},
    {Qt::Key_Backslash, KEY_BACKSLASH},
    {Qt::Key_Semicolon, KEY_SEMICOLON},
    {Qt::Key_Apostrophe, KEY_APOSTROPHE},
    {Qt::Key_QuoteLeft, KEY_GRAVE},
    {Qt::Key_Comma, KEY_COMMA},
    {Qt::Key_Period, KEY_DOT},
    {Qt::Key_Slash, KEY_SLASH},
    {Qt::Key_Shift, KEY_LEFTSHIFT},
    {Qt::Key_Control, KEY_LEFTCTRL},
    {Qt::Key_Alt, KEY_LEFTALT},
    {Qt::Key_AltGr, KEY_RIGHTALT},
    {Qt::Key_Meta, KEY_LEFTMETA},
    {Qt::Key_Super_L, KEY_LEFTMETA},
    {Qt::Key_Super_R, KEY_RIGHTMETA},
    {Qt::Key_CapsLock, KEY_CAPSLOCK},
    {Qt::Key_VolumeUp, KEY_VOLUMEUP},
    {Qt::Key_VolumeDown, KEY_VOLUMEDOWN},
    {Qt::Key_VolumeMute, KEY_MUTE},
    {Qt::Key_MediaTogglePlayPause, KEY_PLAYPAUSE},
    {Qt::Key_MediaPlay, KEY_PLAYPAUSE},
    {Qt::Key_MediaNext, KEY_NEXTSONG},
    {Qt::Key_MediaPrevious, KEY_PREVIOUSSONG},
    {Qt::Key_MonBrightnessUp, KEY_BRIGHTNESSUP},
    {Qt::Key_MonBrightnessDown, KEY_BRIGHTNESSDOWN},
});

// The prefix test also accepts variants such as "wayland-egl". The name is set by QGuiApplication,
// so the application must exist before a monitor is built with ScanCodes::fromPlatform.
bool platformHasEvdevScanCodes() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

// The choice is made once, here: evdevPlus8 and unavailable override the platform check, and the
// result holds for the monitor's whole life.
QtLocalEventMonitor::QtLocalEventMonitor(ScanCodes scanCodes)
    : scanCodesAreEvdev_(scanCodes == ScanCodes::fromPlatform ? platformHasEvdevScanCodes()
                                                              : scanCodes == ScanCodes::evdevPlus8) {}

QtLocalEventMonitor::~QtLocalEventMonitor() {
    remove();
}

void QtLocalEventMonitor::install(Handler handler) {
    // Clears the previous handler and its remembered verdict, so that the new handler never
    // inherits an answer it did not give.
    remove();
    handler_ = std::move(handler);
    // Keys held under an earlier handler must not count as held for the new one.
    translator_.releaseAll();
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void QtLocalEventMonitor::remove() {
    // The application object may already be gone at shutdown, when there is no filter left to take
    // off.
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    handler_ = nullptr;
    answered_.reset();
}

std::optional<unsigned> QtLocalEventMonitor::evdevCode(const QKeyEvent& event, bool scanCodesAreEvdev) {
    // Scan code 38 gives 30, which is KEY_A. Codes up to 8 hold no evdev key, and the subtraction
    // would give zero or wrap around, so such events (0 when the platform gives none) fall back to
    // the Qt key.
    if (scanCodesAreEvdev && event.nativeScanCode() > 8)
        return event.nativeScanCode() - 8;
    for (const auto& row : kQtKeys) {
        if (row.qtKey == event.key())
            return row.evdev;
    }
    return std::nullopt;
}

// Advances the translator's state, so it must run once for each real key change. The caller has
// checked that handler_ is set.
std::optional<Verdict> QtLocalEventMonitor::judge(const QKeyEvent& event) {
    const auto code = evdevCode(event, scanCodesAreEvdev_);
    if (!code)
        return std::nullopt;
    // The values evdev itself uses: 0 for release, 1 for press, 2 for repeat. A shortcut check is
    // not a release, so it counts as the press or repeat it announces.
    const int value = event.type() == QEvent::KeyRelease ? 0 : (event.isAutoRepeat() ? 2 : 1);
    const auto translated = translator_.translate(*code, value);
    if (!translated)
        return std::nullopt;
    return handler_(*translated);
}

bool QtLocalEventMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Handled before the handler test, and passed on, since other parts of the application may
    // need the event too.
    if (event->type() == QEvent::ApplicationDeactivate) {
        // Releases that happen in other windows never reach us.
        translator_.releaseAll();
        return false;
    }
    // A key event travels from the window down to its widgets; the window sees it exactly once.
    if (!handler_ || !watched->isWindowType())
        return false;
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);

    std::optional<Verdict> verdict;
    // All three values must match: the timestamp keeps a later press or repeat of the same key
    // from taking an old answer.
    if (type == QEvent::KeyPress && answered_ && answered_->scanCode == key.nativeScanCode() &&
        answered_->key == key.key() && answered_->timestamp == key.timestamp()) {
        verdict = answered_->verdict;
        // An answer serves one press only.
        answered_.reset();
    } else {
        verdict = judge(key);
    }
    if (type == QEvent::ShortcutOverride) {
        // The shortcut check comes first; the press that follows gets the same answer without asking twice.
        if (verdict)
            answered_ = Answered{key.nativeScanCode(), key.key(), key.timestamp(), *verdict};
        // Accepting tells Qt that the key is not to fire a shortcut; Qt then delivers it as a
        // plain key press, which the remembered verdict stops in its turn.
        if (verdict == Verdict::suppress) {
            event->accept();
            return true;
        }
        return false;
    }
    // An empty verdict is not equal to suppress, so a key that was not judged goes on to the
    // window.
    return verdict == Verdict::suppress;
}

}  // namespace corvantis
