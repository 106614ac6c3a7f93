#pragma once

#include <QObject>
#include <optional>

#include "LocalEventMonitor.h"
#include "input/KeyTranslator.h"

class QKeyEvent;

namespace corvantis {

// Key events of this application's own windows, seen through an application event filter, as the
// engine's events. On X11 and Wayland the native scan code is the evdev code plus 8, so the same table
// as the tap applies; elsewhere the Qt key stands in (without left/right for modifiers). A suppressed
// key never reaches the window, and no shortcut of the window fires for it.
class QtLocalEventMonitor : public QObject, public LocalEventMonitor {
  public:
    enum class ScanCodes { fromPlatform, evdevPlus8, unavailable };

    explicit QtLocalEventMonitor(ScanCodes scanCodes = ScanCodes::fromPlatform);
    ~QtLocalEventMonitor() override;

    void install(Handler handler) override;
    void remove() override;

    // Modifier roles of the session's layout, as the tap follows them.
    void followModifierRoles(std::shared_ptr<const ModifierRoleBoard> board) {
        translator_.followRoles(std::move(board));
    }

    // The evdev code of a key event, from its scan code or its Qt key.
    static std::optional<unsigned> evdevCode(const QKeyEvent& event, bool scanCodesAreEvdev);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The verdict asked for at the shortcut check, reused for the key press that follows it.
    struct Answered {
        quint32 scanCode;
        int key;
        quint64 timestamp;
        Verdict verdict;
    };

    std::optional<Verdict> judge(const QKeyEvent& event);

    Handler handler_;
    KeyTranslator translator_;
    bool scanCodesAreEvdev_;
    std::optional<Answered> answered_;
};

}  // namespace corvantis
