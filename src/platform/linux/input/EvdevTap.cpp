#include "input/EvdevTap.h"

#include <utility>

#include "input/DeviceReader.h"
#include "input/EvdevDeviceDirectory.h"

namespace corvantis {

EvdevTap::EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, EvdevTapOptions options)
    : EvdevTap(
          std::move(keyboard),
          [folder = options.deviceDirectory, own = options.ownDevice] {
              return std::make_unique<EvdevDeviceDirectory>(folder, own);
          },
          options.modifierRoles) {}

EvdevTap::EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, DirectoryFactory directories,
                   std::shared_ptr<const ModifierRoleBoard> modifierRoles)
    : keyboard_(std::move(keyboard)),
      directories_(std::move(directories)),
      modifierRoles_(std::move(modifierRoles)) {}

EvdevTap::~EvdevTap() {
    remove();
}

bool EvdevTap::install(Handler handler, Settled settled) {
    remove();
    if (!settled)
        settled = [] {};
    reader_ =
        std::make_unique<DeviceReader>(directories_(), keyboard_, std::move(handler), std::move(settled));
    reader_->followModifierRoles(modifierRoles_);
    reader_->setHook(hook_);
    if (reader_->start())
        return true;
    reader_.reset();
    return false;
}

void EvdevTap::remove() {
    if (!reader_)
        return;
    reader_->stop();
    reader_.reset();
    if (!keepKeyboard_)
        keyboard_->close();
}

std::size_t EvdevTap::grabbedCount() const {
    return reader_ ? reader_->grabbedCount() : 0;
}

std::set<std::string> EvdevTap::nodesIn(int state) const {
    std::set<std::string> found;
    if (!reader_)
        return found;
    for (const auto& [node, nodeState] : reader_->nodes()) {
        if (static_cast<int>(nodeState) == state)
            found.insert(node);
    }
    return found;
}

std::set<std::string> EvdevTap::grabbedNodes() const {
    return nodesIn(static_cast<int>(DeviceReader::NodeState::grabbed));
}

std::set<std::string> EvdevTap::busyNodes() const {
    return nodesIn(static_cast<int>(DeviceReader::NodeState::busy));
}

}  // namespace corvantis
