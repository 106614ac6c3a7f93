/*
 * Answers volume and mute requests from state held in memory. The volume calls share one lookup
 * that checks first the device and then the element, so a wrong device, an unlisted element and
 * one marked absent all look the same to the caller. Mute belongs to the device as a whole and
 * skips that lookup.
 */
#include "FakeAudioOutput.h"

namespace corvantis {

FakeAudioOutput::Element* FakeAudioOutput::find(DeviceId id, int element) {
    if (!device || id != *device) {
        return nullptr;
    }
    const auto found = elements.find(element);
    return found != elements.end() && found->second.present ? &found->second : nullptr;
}

bool FakeAudioOutput::hasVolume(DeviceId id, int element) {
    return find(id, element) != nullptr;
}

std::optional<bool> FakeAudioOutput::volumeSettable(DeviceId id, int element) {
    const Element* found = find(id, element);
    return found != nullptr ? found->settable : std::nullopt;
}

std::optional<float> FakeAudioOutput::volume(DeviceId id, int element) {
    const Element* found = find(id, element);
    return found != nullptr ? found->value : std::nullopt;
}

bool FakeAudioOutput::setVolume(DeviceId id, int element, float value) {
    Element* found = find(id, element);
    // `settable` may hold nothing, so comparing with true refuses both false and unknown. A
    // refused write changes neither the value nor the log.
    if (found == nullptr || found->settable != true || !found->acceptsWrites) {
        return false;
    }
    found->value = value;
    writes.emplace_back(element, value);
    return true;
}

std::optional<std::uint32_t> FakeAudioOutput::mute(DeviceId id) {
    return device && id == *device ? muteState : std::nullopt;
}

bool FakeAudioOutput::setMute(DeviceId id, std::uint32_t value) {
    if (!device || id != *device || !muteWritable) {
        return false;
    }
    muteState = value;
    return true;
}

}  // namespace corvantis
