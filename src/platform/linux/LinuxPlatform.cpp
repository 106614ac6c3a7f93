#include "LinuxPlatform.h"

#include "EvdevTap.h"
#include "LinuxPermissions.h"
#include "LinuxStandardShortcuts.h"
#include "PulseAudioOutput.h"
#include "QtLocalEventMonitor.h"
#include "UinputPoster.h"
#include "VirtualKeyboard.h"

namespace corvantis {

std::unique_ptr<Platform> makeLinuxPlatform() {
    auto platform = std::make_unique<Platform>();
    auto keyboard = std::make_shared<VirtualKeyboard>();
    platform->tap = std::make_unique<EvdevTap>(keyboard);
    platform->poster = std::make_unique<UinputPoster>(keyboard);
    platform->localMonitor = std::make_unique<QtLocalEventMonitor>();
    platform->permissions = std::make_unique<LinuxPermissions>();
    platform->shortcuts = std::make_unique<LinuxStandardShortcuts>();
    platform->audio = std::make_unique<PulseAudioOutput>();
    // TODO: input sources (DesktopInputSources), login item (XdgLoginItems), workspace (DesktopWorkspace)
    // and the tool runner (ProcessGroupToolRunner) join as their backends land.
    return platform;
}

}  // namespace corvantis
