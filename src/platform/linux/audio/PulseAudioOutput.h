#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "AudioOutput.h"

namespace corvantis {

class PulseConnection;
struct PulseSink;

// The default output through libpulse (PulseAudio, and PipeWire through its pulse server). A device is
// a sink, numbered by its index plus one so that 0 stays "none". Element 0 moves all channels at once,
// keeping their balance; elements 1 and 2 are the first two channels of a sink that has them. Volumes
// are fractions of the sink's nominal (100 %) volume; amplification reads and sets above 1.
//
// One volume step or mute toggle costs two requests: defaultDevice() reads the default sink whole, the
// reads that follow on that device answer from what it returned, and the set is the second request.
// A set (or the next defaultDevice()) ends that view; reads of another device ask the server.
// Used from one thread at a time.
class PulseAudioOutput final : public AudioOutput {
  public:
    explicit PulseAudioOutput(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));
    ~PulseAudioOutput() override;

    std::optional<DeviceId> defaultDevice() override;
    bool hasVolume(DeviceId device, int element) override;
    std::optional<bool> volumeSettable(DeviceId device, int element) override;
    std::optional<float> volume(DeviceId device, int element) override;
    bool setVolume(DeviceId device, int element, float value) override;
    std::optional<std::uint32_t> mute(DeviceId device) override;
    bool setMute(DeviceId device, std::uint32_t value) override;

  private:
    std::optional<PulseSink> sink(DeviceId device);

    std::unique_ptr<PulseConnection> connection_;
    // The default sink as the last defaultDevice() found it, until a set changes it.
    std::unique_ptr<PulseSink> lastDefault_;
};

}  // namespace corvantis
