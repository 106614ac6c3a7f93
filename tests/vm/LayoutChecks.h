#pragma once

#include <QString>
#include <vector>

#include "CheckList.h"
#include "KeyStream.h"
#include "PhysicalKeyboard.h"
#include "Rule.h"

namespace corvantis::vmtest {

class GuestSession;

// The desktop's own modifier layout through the real tap: with Caps Lock made a Control in the
// keyboard defaults the session reads, Caps+C is routed and recorded as Control+C; with Caps Lock
// and Control swapped, a posted Control+C is written with the key the desktop reads as Control.
class LayoutChecks {
  public:
    // `rules` are the rules in force, restored at the end.
    LayoutChecks(GuestSession& session, CheckList& checks, PhysicalKeyboard& keyboard, KeyStream& output,
                 std::vector<Rule> rules);

    void run();

    // The keyboard defaults file the session reads (set before the session is made): a plain US layout.
    static QString prepareDefaultsFile();

  private:
    bool useOptions(const std::string& options);
    void capsAsControl();
    void recordingCapsAsControl();
    void shortcutWithControlOnCaps();

    GuestSession& session_;
    CheckList& checks_;
    PhysicalKeyboard& keyboard_;
    KeyStream& output_;
    std::vector<Rule> rules_;
    Rule plainC_;
    Rule controlK_;
    Rule copyOnF2_;
};

}  // namespace corvantis::vmtest
