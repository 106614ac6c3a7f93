#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "AudioOutput.h"

namespace corvantis {

// One settable output device whose elements and answers the test arranges.
class FakeAudioOutput : public AudioOutput {
  public:
    struct Element {
        bool present = true;
        std::optional<bool> settable = true;
        // Nothing makes the read fail.
        std::optional<float> value = 0.5f;
        bool acceptsWrites = true;
    };

    std::optional<DeviceId> defaultDevice() override { return device; }
    bool hasVolume(DeviceId id, int element) override;
    std::optional<bool> volumeSettable(DeviceId id, int element) override;
    std::optional<float> volume(DeviceId id, int element) override;
    bool setVolume(DeviceId id, int element, float value) override;
    std::optional<std::uint32_t> mute(DeviceId id) override;
    bool setMute(DeviceId id, std::uint32_t value) override;

    std::optional<DeviceId> device = 7;
    // Elements not listed do not exist.
    std::map<int, Element> elements{{0, Element{}}};
    // Nothing makes the read fail.
    std::optional<std::uint32_t> muteState = 0u;
    bool muteWritable = true;
    // Every accepted volume write, in order: element and value.
    std::vector<std::pair<int, float>> writes;

  private:
    Element* find(DeviceId id, int element);
};

}  // namespace corvantis
