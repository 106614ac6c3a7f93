#pragma once

#include <functional>
#include <vector>

#include "Permissions.h"
#include "RemoteRouter.h"

namespace corvantis {

// What this session may do, as the input service says it: "Input Monitoring" = the service runs and
// serves this session (it reads the keyboards, the program does not); "Accessibility" = the service
// can type (it made its virtual keyboard). "Screen Recording" = the programs of the session's capture
// route are installed (CaptureRoute). "Secure Input" is another program holding a keyboard the service
// would grab (its grab refused as busy). Requests change nothing: the Setup page explains how to install
// and start the service.
class ServicePermissions final : public Permissions {
  public:
    explicit ServicePermissions(RemoteRouter& service);

    bool accessibility() const override;
    bool inputMonitoring() const override;
    bool screenRecording() const override;
    bool secureInput() const override { return heldElsewhere_ && heldElsewhere_(); }
    // Where the answer to secureInput comes from: the service's device list.
    void setKeyboardHeldElsewhere(std::function<bool()> heldElsewhere) {
        heldElsewhere_ = std::move(heldElsewhere);
    }
    void watch(std::function<void()> onChange) override { listener_ = std::move(onChange); }

    void requestAccessibility() override {}
    void requestInputMonitoring() override {}
    void requestScreenRecording() override {}

  private:
    RemoteRouter& service_;
    std::function<void()> listener_;
    std::function<bool()> heldElsewhere_;
};

}  // namespace corvantis
