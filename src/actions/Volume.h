#pragma once

#include <QString>
#include <span>

#include "AudioOutput.h"

// Fine volume steps and the mute toggle on the default audio output. No state is kept between
// calls; every failure is an ActionFailure with the text the user sees.
namespace corvantis::Volume {

// The default output device.
AudioOutput::DeviceId device(AudioOutput& audio);

// Moves the volume by `delta` from its current value (1 is full volume; above 1 is amplified) and
// returns the notice, e.g. "Volume 40%". A step up stops at full volume or where it already was.
QString change(AudioOutput& audio, float delta);
// The steps of several presses in their order, each stopped at full volume or silence on its own, as
// one press after another would be, with one write of the result.
QString change(AudioOutput& audio, std::span<const float> deltas);

// Toggles the output's mute state.
void mute(AudioOutput& audio);

}  // namespace corvantis::Volume
