/*
 * Keeps one output device made by a factory, with a bitset of the keys last written to it as down.
 * A key event goes to the device first and changes the bitset only if that write succeeded, so a
 * release never rests on a press the device refused. Before open() and after close() writes fail
 * and no key counts as down.
 */
#include "input/VirtualKeyboard.h"

#include <utility>

#include "input/UinputDevice.h"
#include "input/VirtualKeyboardIdentity.h"

namespace corvantis {

VirtualKeyboard::VirtualKeyboard()
    : VirtualKeyboard([] { return UinputDevice::create(virtualKeyboardIdentity); }) {}

VirtualKeyboard::VirtualKeyboard(Factory factory) : factory_(std::move(factory)) {}

VirtualKeyboard::~VirtualKeyboard() {
    close();
}

bool VirtualKeyboard::open() {
    if (!device_)
        device_ = factory_();
    return device_ != nullptr;
}

bool VirtualKeyboard::isOpen() const {
    return device_ != nullptr;
}

void VirtualKeyboard::close() {
    // Needs the device to exist still, since the key-ups are written to it.
    releaseAll();
    flush();
    device_.reset();
}

bool VirtualKeyboard::key(unsigned code, int value) {
    if (!device_ || code >= KEY_CNT || !device_->write(EV_KEY, code, value))
        return false;
    // Another value, such as the kernel's 2 for autorepeat, is written but leaves the held state
    // as it was.
    if (value == 0 || value == 1)
        down_.set(code, value == 1);
    return true;
}

bool VirtualKeyboard::sync() {
    return device_ && device_->write(EV_SYN, SYN_REPORT, 0);
}

bool VirtualKeyboard::flush() {
    return device_ && device_->flush();
}

bool VirtualKeyboard::isDown(unsigned code) const {
    return code < KEY_CNT && down_.test(code);
}

bool VirtualKeyboard::tapNeutralKey() {
    // The first failure ends the chain. A press already written stays in down_, so releaseAll()
    // still covers it.
    return key(neutralKey, 1) && sync() && key(neutralKey, 0) && sync();
}

void VirtualKeyboard::releaseAll() {
    if (down_.none()) {
        // Events written earlier may still wait to be sent, even with no key held.
        flush();
        return;
    }
    for (unsigned code = 0; code < KEY_CNT; ++code) {
        if (down_.test(code) && device_)
            device_->write(EV_KEY, code, 0);
    }
    down_.reset();
    sync();
    flush();
}

int VirtualKeyboard::feedbackFd() const {
    return device_ ? device_->feedbackFd() : -1;
}

bool VirtualKeyboard::readFeedback(input_event& event) {
    return device_ && device_->readFeedback(event);
}

}  // namespace corvantis
