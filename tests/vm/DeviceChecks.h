#pragma once

#include <functional>

#include "CheckList.h"
#include "KeyStream.h"

namespace corvantis::vmtest {

struct DeviceDescription;

// The checks of nodes that are more than a keyboard, made from real devices' capability lists: a
// node is grabbed for its keys, and everything else it sends reaches the desktop unchanged through
// the copy the tap makes of it. Runs while the tap runs, with Next Track → Play/Pause among the rules.
class DeviceChecks {
  public:
    // `virtualKeyboard`: the program's virtual keyboard; `mediaMatches`: how often the media rule matched.
    DeviceChecks(CheckList& checks, KeyStream& virtualKeyboard, std::function<int()> mediaMatches);

    void run();

  private:
    void lidSwitchOnAKeyNode();
    void mediaKeysBesideStrayPointerBits();
    void keyboardWithTouchpad();

    CheckList& checks_;
    KeyStream& virtual_;
    std::function<int()> mediaMatches_;
};

}  // namespace corvantis::vmtest
