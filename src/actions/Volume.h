#pragma once

#include <QString>

#include "AudioOutput.h"

// Fine volume steps and the mute toggle on the default audio output. No state is kept between
// calls; every failure is an ActionFailure with the text the user sees.
namespace corvantis::Volume {

// The default output device.
AudioOutput::DeviceId device(AudioOutput& audio);

// Moves the volume by `delta` on the 0-to-1 scale and returns the notice, e.g. "Volume 40%".
QString change(AudioOutput& audio, float delta);

// Toggles the output's mute state.
void mute(AudioOutput& audio);

}  // namespace corvantis::Volume
