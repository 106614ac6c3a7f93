#pragma once

#include <chrono>

#include "inputsources/IbusBus.h"
#include "inputsources/InputSourceCommand.h"

// ibus-hangul's Hangul mode, for the engine IBus has just made.
//
// ibus-hangul (1.5.4 in Debian 12, the same in 1.5.5) has a Latin mode of its own, in which every key
// passes unchanged, and starts each engine in the mode its initial-input-mode setting names: 'latin'
// unless the user changed it. That setting is read when the engine's process starts, and later changes
// are seen only once the process has made an engine, so a change made after the login but before the
// first switch is missed (IBus's panel and GNOME Shell start the process at the login). What the engine
// does honour at any time is its "InputMode" property, the one behind its own indicator menu: activating
// it flips the mode (whatever state is asked), and the engine then reports the new one in an
// UpdateProperty signal, which the daemon passes to every client of its bus that asked for it. The
// engine stays as the user set it up: its own Latin/Hangul keys, its settings and its initial mode are
// left alone, and each switch to the source makes a fresh engine that this puts in Hangul mode again.
namespace corvantis::IbusHangulMode {

// ibus-hangul's engine, as IBus names it (GNOME's sources call it "ibus:hangul").
inline constexpr const char* kEngine = "hangul";

// Waits (up to `answerLimit`) until the Hangul engine is IBus's global engine, then activates its
// input mode until the engine reports Hangul mode, twice at most. With disable-latin-mode set the
// engine has no Latin mode to leave. True once the engine is in Hangul mode; false when it is not the
// global engine, or never reported Hangul mode.
bool enter(const IbusBus& bus, const InputSourceCommandRunner& run,
           std::chrono::milliseconds answerLimit = std::chrono::milliseconds(2000));

}  // namespace corvantis::IbusHangulMode
