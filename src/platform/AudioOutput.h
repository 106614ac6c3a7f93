#pragma once

#include <cstdint>
#include <optional>

namespace corvantis {

// The default audio output. Element 0 is the main volume, 1 and 2 the first two channels.
// Every call reports failure as an empty optional or false.
class AudioOutput {
  public:
    using DeviceId = std::uint32_t;

    virtual ~AudioOutput() = default;

    // The default output device; 0 means none.
    virtual std::optional<DeviceId> defaultDevice() = 0;
    virtual bool hasVolume(DeviceId device, int element) = 0;
    virtual std::optional<bool> volumeSettable(DeviceId device, int element) = 0;
    // A volume scalar: 0 is silence, 1 full volume, above 1 amplified as far as the server allows.
    virtual std::optional<float> volume(DeviceId device, int element) = 0;
    virtual bool setVolume(DeviceId device, int element, float value) = 0;
    // 0 not muted, 1 muted.
    virtual std::optional<std::uint32_t> mute(DeviceId device) = 0;
    virtual bool setMute(DeviceId device, std::uint32_t value) = 0;
};

}  // namespace corvantis
