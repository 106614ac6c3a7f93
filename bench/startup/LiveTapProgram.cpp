// corvantis_live_tap: the program as `corvantis` starts it, but with a tap that runs on a machine
// without keyboard access (the bench's Xvfb has no input nodes), so that its window opens where the
// users who can remap start: on the Rules page, with the engine active. Only the tap, the
// permissions it is installed after, and the device list that reads the tap differ from the program.
#include <memory>

#include "FakeEventTap.h"
#include "FakeInputDeviceInventory.h"
#include "FakePermissions.h"
#include "LinuxPlatform.h"
#include "WindowedProgram.h"

int main(int argc, char** argv) {
    return corvantis::runWindowedProgram(argc, argv, [] {
        auto platform = corvantis::makeLinuxPlatform();
        // The device list goes first: it reads the tap it was made with.
        platform->inputDevices = std::make_unique<corvantis::FakeInputDeviceInventory>();
        platform->tap = std::make_unique<corvantis::FakeEventTap>();
        auto permissions = std::make_unique<corvantis::FakePermissions>();
        permissions->grantAll(true);
        platform->permissions = std::move(permissions);
        return platform;
    });
}
