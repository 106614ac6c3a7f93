#pragma once

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/volume.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace corvantis {

struct PulseLibrary;

// What the volume code needs to know about one sink.
struct PulseSink {
    std::uint32_t index = 0;
    pa_cvolume volume{};
    bool muted = false;
};

// A client of the sound server (PulseAudio, or PipeWire's pulse server) for the worker thread that
// runs the volume actions: each request is one asynchronous libpulse operation whose loop is driven
// by the caller until the answer comes. Every request, connecting included, is bounded by `timeout`:
// a missing server fails at once and a stalled one costs at most that long; after a time-out the
// server is left alone for a few seconds. The connection is kept between requests and made again
// after the server went away (a restart of PulseAudio or pipewire-pulse). Nothing of libpulse is
// loaded or connected before the first request.
class PulseConnection {
  public:
    explicit PulseConnection(std::chrono::milliseconds timeout);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // The server's default sink as it is now, in one request: the server resolves the default, so a
    // change of default is followed without watching for it. Empty when there is none or no answer.
    std::optional<PulseSink> defaultSink();
    std::optional<PulseSink> sinkByIndex(std::uint32_t index);
    bool setSinkVolume(std::uint32_t index, const pa_cvolume& volume);
    bool setSinkMute(std::uint32_t index, bool muted);

  private:
    using Clock = std::chrono::steady_clock;

    bool connect(Clock::time_point deadline);
    void disconnect();
    // Drops the connection after a failed request or connection attempt.
    void fail(Clock::time_point deadline);
    bool isReady() const;
    // Runs the loop until `done` is set, the connection breaks or the deadline passes.
    bool runUntil(const bool& done, Clock::time_point deadline);
    // One pass of the loop, waiting for events no longer than the deadline allows.
    bool iterate(Clock::time_point deadline);
    // Waits for one operation; on failure it is cancelled so that its callback never runs later.
    bool await(pa_operation* operation, const bool& done, Clock::time_point deadline);
    Clock::time_point deadline() const { return Clock::now() + timeout_; }

    static constexpr std::chrono::seconds kQuietPeriod{3};

    std::chrono::milliseconds timeout_;
    Clock::time_point quietUntil_{};
    const PulseLibrary* lib_ = nullptr;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

}  // namespace corvantis
