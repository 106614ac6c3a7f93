#include "LinuxPlatform.h"

#include <utility>

#include "DesktopInputSources.h"
#include "DesktopWorkspace.h"
#include "EvdevDeviceInventory.h"
#include "EvdevTap.h"
#include "LinuxPermissions.h"
#include "LinuxStandardShortcuts.h"
#include "ProcessGroupToolRunner.h"
#include "PulseAudioOutput.h"
#include "QtLocalEventMonitor.h"
#include "UinputPoster.h"
#include "VirtualKeyboard.h"
#include "XdgLoginItems.h"

namespace corvantis {

std::unique_ptr<Platform> makeLinuxPlatform() {
    auto platform = std::make_unique<Platform>();
    auto keyboard = std::make_shared<VirtualKeyboard>();
    auto tap = std::make_unique<EvdevTap>(keyboard);
    platform->inputDevices = std::make_unique<EvdevDeviceInventory>(*tap);
    platform->tap = std::move(tap);
    platform->poster = std::make_unique<UinputPoster>(keyboard);
    platform->localMonitor = std::make_unique<QtLocalEventMonitor>();
    platform->permissions = std::make_unique<LinuxPermissions>();
    platform->shortcuts = std::make_unique<LinuxStandardShortcuts>();
    platform->audio = std::make_unique<PulseAudioOutput>();
    platform->inputSources = std::make_unique<DesktopInputSources>();
    platform->loginItems = std::make_unique<XdgLoginItems>();
    platform->workspace = std::make_unique<DesktopWorkspace>();
    platform->tools = std::make_unique<ProcessGroupToolRunner>();
    return platform;
}

}  // namespace corvantis
