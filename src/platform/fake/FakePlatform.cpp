/*
 * Builds a Platform bundle with a newly made fake behind each member set here, so counters and
 * recorded calls start empty in every bundle.
 */
#include "FakePlatform.h"

#include "FakeApplicationFocus.h"
#include "FakeAudioOutput.h"
#include "FakeEventPoster.h"
#include "FakeEventTap.h"
#include "FakeFilePanels.h"
#include "FakeInputDeviceInventory.h"
#include "FakeInputSourceService.h"
#include "FakeInstalledApplications.h"
#include "FakeLocalEventMonitor.h"
#include "FakeLoginItemService.h"
#include "FakePermissions.h"
#include "FakeStandardShortcuts.h"
#include "FakeToolRunner.h"
#include "FakeWorkspace.h"

namespace corvantis {

std::unique_ptr<Platform> makeFakePlatform() {
    auto platform = std::make_unique<Platform>();
    // Tests static_cast these members back to the fake's type, which nothing checks at run time,
    // so a different class here means changing those casts too.
    platform->tap = std::make_unique<FakeEventTap>();
    platform->localMonitor = std::make_unique<FakeLocalEventMonitor>();
    platform->permissions = std::make_unique<FakePermissions>();
    platform->poster = std::make_unique<FakeEventPoster>();
    platform->shortcuts = std::make_unique<FakeStandardShortcuts>();
    // Starts as device 7 with element 0 alone, at volume 0.5.
    platform->audio = std::make_unique<FakeAudioOutput>();
    platform->inputSources = std::make_unique<FakeInputSourceService>();
    platform->loginItems = std::make_unique<FakeLoginItemService>();
    platform->workspace = std::make_unique<FakeWorkspace>();
    platform->filePanels = std::make_unique<FakeFilePanels>();
    platform->tools = std::make_unique<FakeToolRunner>();
    // Starts in State::following with an empty focused window until the test calls focus().
    platform->focus = std::make_unique<FakeApplicationFocus>();
    platform->applications = std::make_unique<FakeInstalledApplications>();
    platform->inputDevices = std::make_unique<FakeInputDeviceInventory>();
    return platform;
}

}  // namespace corvantis
