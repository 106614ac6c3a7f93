#include "Volume.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ActionFailure.h"

namespace corvantis::Volume {
namespace {

struct Element {
    int element;
    float current;
};

// The main element alone when it can be driven, otherwise whichever of the first two channels can.
std::vector<Element> adjustableElements(AudioOutput& audio, AudioOutput::DeviceId device) {
    std::vector<Element> found;
    for (int element : {0, 1, 2}) {
        if (!audio.hasVolume(device, element) || audio.volumeSettable(device, element) != true) {
            continue;
        }
        const auto current = audio.volume(device, element);
        if (!current) {
            continue;
        }
        found.push_back({element, *current});
        if (element == 0) {
            break;
        }
    }
    return found;
}

// A step never amplifies past full volume, but a level the user already raised above it (the sound
// server allows that) is stepped from where it is rather than snapped back to full.
float stepped(float current, float delta) {
    if (std::isnan(current)) {
        return 0.0f;
    }
    const float ceiling = std::max(current, 1.0f);
    return std::clamp(current + delta, 0.0f, ceiling);
}

}  // namespace

AudioOutput::DeviceId device(AudioOutput& audio) {
    const auto id = audio.defaultDevice();
    if (!id || *id == 0) {
        throw ActionFailure(QStringLiteral("No default audio output device."));
    }
    return *id;
}

QString change(AudioOutput& audio, float delta) {
    return change(audio, std::span<const float>(&delta, 1));
}

QString change(AudioOutput& audio, std::span<const float> deltas) {
    const auto id = device(audio);
    const auto elements = adjustableElements(audio, id);
    if (elements.empty()) {
        throw ActionFailure(
            QStringLiteral("This output does not expose software volume (common with HDMI/USB DACs). Select "
                           "another output or "
                           "use the display's own controls."));
    }
    float last = 0.0f;
    for (const auto& [element, current] : elements) {
        last = current;
        for (const float delta : deltas) {
            last = stepped(last, delta);
        }
        if (!audio.setVolume(id, element, last)) {
            throw ActionFailure(QStringLiteral("Audio device rejected the volume change."));
        }
    }
    // std::lround rounds halves away from zero.
    return QStringLiteral("Volume %1%").arg(std::lround(last * 100.0f));
}

void mute(AudioOutput& audio) {
    const auto id = device(audio);
    const auto state = audio.mute(id);
    if (!state) {
        throw ActionFailure(QStringLiteral("Mute is unavailable for this output."));
    }
    if (!audio.setMute(id, *state == 0 ? 1u : 0u)) {
        throw ActionFailure(QStringLiteral("Output mute is read-only."));
    }
}

}  // namespace corvantis::Volume
