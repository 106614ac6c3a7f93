/*
 * Sets three permissions together without calling `changed`, and leaves secure input alone.
 */
#include "FakePermissions.h"

namespace corvantis {

void FakePermissions::grantAll(bool granted) {
    accessibilityGranted = granted;
    inputMonitoringGranted = granted;
    screenRecordingGranted = granted;
}

}  // namespace corvantis
