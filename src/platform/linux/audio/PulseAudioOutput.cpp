#include "audio/PulseAudioOutput.h"

#include <pulse/def.h>

#include <algorithm>
#include <cmath>

#include "audio/PulseConnection.h"
#include "audio/PulseLibrary.h"

namespace corvantis {

namespace {

// Whether a sink carries the element: 0 always, 1 and 2 only as real channels of their own.
bool carries(const PulseSink& sink, int element) {
    if (element == 0) {
        return sink.volume.channels >= 1;
    }
    return (element == 1 || element == 2) && sink.volume.channels >= 2;
}

// The server keeps levels above PA_VOLUME_NORM (amplification) up to PA_VOLUME_MAX.
float toScalar(pa_volume_t volume) {
    return static_cast<float>(static_cast<double>(volume) / PA_VOLUME_NORM);
}

pa_volume_t fromScalar(float value) {
    constexpr double highest = static_cast<double>(PA_VOLUME_MAX) / PA_VOLUME_NORM;
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, highest);
    return static_cast<pa_volume_t>(std::llround(clamped * PA_VOLUME_NORM));
}

}  // namespace

PulseAudioOutput::PulseAudioOutput(std::chrono::milliseconds timeout)
    : connection_(std::make_unique<PulseConnection>(timeout)) {}

PulseAudioOutput::~PulseAudioOutput() = default;

std::optional<AudioOutput::DeviceId> PulseAudioOutput::defaultDevice() {
    const auto found = connection_->defaultSink();
    if (!found || found->index == PA_INVALID_INDEX) {
        // No server, no answer and a server without sinks all leave the user without an output.
        lastDefault_.reset();
        return std::nullopt;
    }
    lastDefault_ = std::make_unique<PulseSink>(*found);
    return found->index + 1;
}

bool PulseAudioOutput::hasVolume(DeviceId device, int element) {
    const auto found = sink(device);
    return found && carries(*found, element);
}

std::optional<bool> PulseAudioOutput::volumeSettable(DeviceId device, int element) {
    // Every sink can be set: where the hardware has no mixer the server scales in software.
    const auto found = sink(device);
    if (!found) {
        return std::nullopt;
    }
    return carries(*found, element);
}

std::optional<float> PulseAudioOutput::volume(DeviceId device, int element) {
    const auto found = sink(device);
    if (!found || !carries(*found, element)) {
        return std::nullopt;
    }
    if (element == 0) {
        // A sink was found, so the library is loaded.
        return toScalar(PulseLibrary::get()->pa_cvolume_max(&found->volume));
    }
    return toScalar(found->volume.values[element - 1]);
}

bool PulseAudioOutput::setVolume(DeviceId device, int element, float value) {
    auto found = sink(device);
    if (!found || !carries(*found, element)) {
        return false;
    }
    pa_cvolume volume = found->volume;
    if (element == 0) {
        // Scaling moves the loudest channel to the value and keeps the balance between channels.
        PulseLibrary::get()->pa_cvolume_scale(&volume, fromScalar(value));
    } else {
        volume.values[element - 1] = fromScalar(value);
    }
    lastDefault_.reset();
    return connection_->setSinkVolume(found->index, volume);
}

std::optional<std::uint32_t> PulseAudioOutput::mute(DeviceId device) {
    const auto found = sink(device);
    if (!found) {
        return std::nullopt;
    }
    return found->muted ? 1U : 0U;
}

bool PulseAudioOutput::setMute(DeviceId device, std::uint32_t value) {
    const auto found = sink(device);
    lastDefault_.reset();
    return found && connection_->setSinkMute(found->index, value != 0);
}

std::optional<PulseSink> PulseAudioOutput::sink(DeviceId device) {
    if (device == 0) {
        return std::nullopt;
    }
    if (lastDefault_ && lastDefault_->index == device - 1) {
        return *lastDefault_;
    }
    return connection_->sinkByIndex(device - 1);
}

}  // namespace corvantis
