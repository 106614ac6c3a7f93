#include "GuestPlatform.h"

#include "LinuxPlatform.h"

namespace corvantis::vmtest {
namespace {

class SilentAudio : public AudioOutput {
  public:
    std::optional<DeviceId> defaultDevice() override { return std::nullopt; }
    bool hasVolume(DeviceId, int) override { return false; }
    std::optional<bool> volumeSettable(DeviceId, int) override { return std::nullopt; }
    std::optional<float> volume(DeviceId, int) override { return std::nullopt; }
    bool setVolume(DeviceId, int, float) override { return false; }
    std::optional<std::uint32_t> mute(DeviceId) override { return std::nullopt; }
    bool setMute(DeviceId, std::uint32_t) override { return false; }
};

class NoInputSources : public InputSourceService {
  public:
    std::vector<InputSourceInfo> sources() override { return {}; }
    std::optional<std::string> current() override { return std::nullopt; }
    bool select(const std::string&) override { return false; }
};

}  // namespace

Platform makeGuestPlatform() {
    Platform platform = std::move(*makeLinuxPlatform());
    platform.audio = std::make_unique<SilentAudio>();
    platform.inputSources = std::make_unique<NoInputSources>();
    return platform;
}

}  // namespace corvantis::vmtest
