/*
 * Takes the platform made by makeLinuxPlatform() and replaces its audio and input-source services.
 * SwitchableAudio passes each call to a silent object until useHungServer() has made a
 * PulseAudioOutput, and to that one from then on. The Platform owns the audio object, and
 * guestAudio only points at it, so useHungSoundServer() needs makeGuestPlatform() to have run and
 * the Platform to be alive.
 */
#include "GuestPlatform.h"

#include <cstdlib>
#include <memory>

#include "HungSoundServer.h"
#include "LinuxPlatform.h"
#include "audio/PulseAudioOutput.h"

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

// Silent until the check switches it to libpulse and a hung server.
class SwitchableAudio : public AudioOutput {
  public:
    bool useHungServer() {
        server_ = std::make_unique<HungSoundServer>("/run/vmtest/hung-sound-server");
        // On failure pulse_ stays unset, so the audio remains silent.
        if (!server_->listening())
            return false;
        ::setenv("PULSE_SERVER", server_->address().c_str(), 1);
        // Made last, once the server listens and PULSE_SERVER names it, so that the client finds
        // both in place.
        pulse_ = std::make_unique<PulseAudioOutput>();
        return true;
    }

    std::optional<DeviceId> defaultDevice() override { return current().defaultDevice(); }
    bool hasVolume(DeviceId d, int e) override { return current().hasVolume(d, e); }
    std::optional<bool> volumeSettable(DeviceId d, int e) override { return current().volumeSettable(d, e); }
    std::optional<float> volume(DeviceId d, int e) override { return current().volume(d, e); }
    bool setVolume(DeviceId d, int e, float v) override { return current().setVolume(d, e, v); }
    std::optional<std::uint32_t> mute(DeviceId d) override { return current().mute(d); }
    bool setMute(DeviceId d, std::uint32_t v) override { return current().setMute(d, v); }

  private:
    // The cast gives both branches one type; the two classes are otherwise unrelated to the
    // conditional operator.
    AudioOutput& current() { return pulse_ ? static_cast<AudioOutput&>(*pulse_) : silent_; }

    SilentAudio silent_;
    // Declared before pulse_ and so destroyed after it: the client goes first, then its server.
    std::unique_ptr<HungSoundServer> server_;
    std::unique_ptr<PulseAudioOutput> pulse_;
};

SwitchableAudio* guestAudio = nullptr;

class NoInputSources : public InputSourceService {
  public:
    std::vector<InputSourceInfo> sources() override { return {}; }
    std::optional<std::string> current() override { return std::nullopt; }
    bool select(const std::string&) override { return false; }
};

}  // namespace

Platform makeGuestPlatform() {
    Platform platform = std::move(*makeLinuxPlatform());
    auto audio = std::make_unique<SwitchableAudio>();
    // Taken before the move empties `audio`. The object itself stays put when the Platform is
    // moved.
    guestAudio = audio.get();
    platform.audio = std::move(audio);
    platform.inputSources = std::make_unique<NoInputSources>();
    return platform;
}

bool useHungSoundServer() {
    return guestAudio && guestAudio->useHungServer();
}

}  // namespace corvantis::vmtest
