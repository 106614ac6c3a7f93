#pragma once

#include <memory>

#include "ApplicationFocus.h"
#include "AudioOutput.h"
#include "EventPoster.h"
#include "EventTap.h"
#include "FilePanels.h"
#include "InputDeviceInventory.h"
#include "InputSourceService.h"
#include "InstalledApplications.h"
#include "LocalEventMonitor.h"
#include "LoginItemService.h"
#include "ModifierLayout.h"
#include "Permissions.h"
#include "StandardShortcuts.h"
#include "ToolRunner.h"
#include "Workspace.h"

namespace corvantis {

// Every OS service the logic uses, bundled so that the application can be built entirely on fakes.
struct Platform {
    std::unique_ptr<EventTap> tap;
    std::unique_ptr<LocalEventMonitor> localMonitor;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<EventPoster> poster;
    std::unique_ptr<StandardShortcuts> shortcuts;
    std::unique_ptr<AudioOutput> audio;
    std::unique_ptr<InputSourceService> inputSources;
    std::unique_ptr<LoginItemService> loginItems;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<FilePanels> filePanels;
    std::unique_ptr<ToolRunner> tools;
    // The focused application and the installed ones, for rules for applications.
    std::unique_ptr<ApplicationFocus> focus;
    std::unique_ptr<InstalledApplications> applications;
    // The desktop layout's modifier roles the tap follows; may be empty (fakes).
    std::unique_ptr<ModifierLayout> modifierLayout;
    // Last: it may look at the tap's grabs, so it goes first.
    std::unique_ptr<InputDeviceInventory> inputDevices;
};

}  // namespace corvantis
