#pragma once

#include <utility>

#include "Permissions.h"

namespace corvantis {

// Permissions the test sets directly; requests are only counted.
class FakePermissions : public Permissions {
  public:
    bool accessibility() const override { return accessibilityGranted; }
    bool inputMonitoring() const override { return inputMonitoringGranted; }
    bool screenRecording() const override { return screenRecordingGranted; }
    bool secureInput() const override { return secureInputOn; }

    void watch(std::function<void()> onChange) override { changed = std::move(onChange); }
    void requestAccessibility() override { ++accessibilityRequests; }
    void requestInputMonitoring() override { ++inputMonitoringRequests; }
    void requestScreenRecording() override { ++screenRecordingRequests; }

    // Grants or withdraws every permission at once.
    void grantAll(bool granted = true);

    bool accessibilityGranted = false;
    bool inputMonitoringGranted = false;
    bool screenRecordingGranted = false;
    bool secureInputOn = false;
    // What the watcher was given; the test calls it to tell of a change.
    std::function<void()> changed;
    int accessibilityRequests = 0;
    int inputMonitoringRequests = 0;
    int screenRecordingRequests = 0;
};

}  // namespace corvantis
