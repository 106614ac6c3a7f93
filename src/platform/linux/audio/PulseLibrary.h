#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

namespace corvantis {

// libpulse, loaded at the first volume step rather than at start-up. Debian's libpulse0 needs
// libpulsecommon, which links libsndfile and through it the FLAC, Vorbis, Opus and MP3 codecs: loaded
// with the program, they would cost every run their start-up time and memory for a feature that many
// runs never use. The headers give the types; the functions come from the library when it is loaded.
struct PulseLibrary {
    // clang-format off
#define CORVANTIS_PULSE_FUNCTIONS(X) \
    X(pa_mainloop_new) \
    X(pa_mainloop_free) \
    X(pa_mainloop_get_api) \
    X(pa_mainloop_iterate) \
    X(pa_mainloop_prepare) \
    X(pa_mainloop_poll) \
    X(pa_mainloop_dispatch) \
    X(pa_context_new) \
    X(pa_context_connect) \
    X(pa_context_disconnect) \
    X(pa_context_unref) \
    X(pa_context_get_state) \
    X(pa_context_get_sink_info_by_name) \
    X(pa_context_get_sink_info_by_index) \
    X(pa_context_set_sink_volume_by_index) \
    X(pa_context_set_sink_mute_by_index) \
    X(pa_operation_cancel) \
    X(pa_operation_unref) \
    X(pa_cvolume_valid) \
    X(pa_cvolume_max) \
    X(pa_cvolume_scale)
    // clang-format on
#define CORVANTIS_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    CORVANTIS_PULSE_FUNCTIONS(CORVANTIS_PULSE_POINTER)
#undef CORVANTIS_PULSE_POINTER

    // The library with every function found, or nullptr when it is not installed. Loaded once per
    // process, at the first call; safe from any thread.
    static const PulseLibrary* get();
};

}  // namespace corvantis
