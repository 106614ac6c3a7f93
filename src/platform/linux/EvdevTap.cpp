/*
 * Runs one tap installation from three objects: a context that queued calls run under, a relay
 * that takes events to the handler on the main thread, and a reader that feeds the relay from its
 * own thread. The reader's callbacks hold a bare pointer to the relay, so the relay is built
 * before the reader and outlives it. Installing again first takes down the previous installation.
 */
#include "EvdevTap.h"

#include <QObject>
#include <utility>

#include "DeviceReader.h"
#include "EvdevDeviceDirectory.h"
#include "MainThreadRelay.h"

namespace corvantis {

EvdevTap::EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, EvdevTapOptions options)
    : EvdevTap(
          std::move(keyboard),
          [folder = options.deviceDirectory, own = options.ownDevice] {
              // Captured by value, since the factory runs again at each install, long after
              // `options` is gone.
              return std::make_unique<EvdevDeviceDirectory>(folder, own);
          },
          options.verdictTimeout) {}

EvdevTap::EvdevTap(std::shared_ptr<VirtualKeyboard> keyboard, DirectoryFactory directories,
                   std::chrono::milliseconds verdictTimeout)
    : keyboard_(std::move(keyboard)), directories_(std::move(directories)), verdictTimeout_(verdictTimeout) {}

EvdevTap::~EvdevTap() {
    remove();
}

bool EvdevTap::install(Handler handler) {
    remove();
    context_ = std::make_unique<QObject>();
    relay_ = std::make_unique<MainThreadRelay>(context_.get(), std::move(handler), verdictTimeout_);
    reader_ = std::make_unique<DeviceReader>(
        directories_(), keyboard_, [relay = relay_.get()](const KeyboardEvent& e) { return relay->judge(e); },
        [relay = relay_.get()] { relay->settled(); });
    if (reader_->start())
        return true;
    reader_.reset();
    relay_.reset();
    context_.reset();
    return false;
}

void EvdevTap::enable() {
    if (relay_)
        relay_->enable();
}

void EvdevTap::remove() {
    // Closing comes first: stop() ends the reader's thread while this thread is blocked and cannot
    // answer, so a pending verdict would cost the whole time-out.
    if (relay_)
        relay_->close();
    if (reader_) {
        reader_->stop();
        reader_.reset();
        keyboard_->close();
    }
    relay_.reset();
    // Calls still queued for the old handler die with their context object.
    context_.reset();
}

bool EvdevTap::disabled() const {
    return relay_ && relay_->disabled();
}

std::size_t EvdevTap::grabbedCount() const {
    return reader_ ? reader_->grabbedCount() : 0;
}

}  // namespace corvantis
