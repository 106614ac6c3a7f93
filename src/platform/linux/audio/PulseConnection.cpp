#include "audio/PulseConnection.h"

#include "audio/PulseLibrary.h"

#include <algorithm>
#include <limits>

namespace corvantis {

namespace {

struct SinkQuery {
    bool done = false;
    std::optional<PulseSink> sink;
};

struct SuccessQuery {
    bool done = false;
    bool succeeded = false;
};

void onSinkInfo(pa_context*, const pa_sink_info* info, int endOfList, void* userdata) {
    auto& query = *static_cast<SinkQuery*>(userdata);
    if (info != nullptr) {
        query.sink = PulseSink{info->index, info->volume, info->mute != 0};
    }
    // A negative end-of-list is the server's "no such sink"; the query is over either way.
    if (endOfList != 0) {
        query.done = true;
    }
}

void onSuccess(pa_context*, int success, void* userdata) {
    auto& query = *static_cast<SuccessQuery*>(userdata);
    query.succeeded = success != 0;
    query.done = true;
}

bool isFinal(pa_context_state_t state) {
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

}  // namespace

PulseConnection::PulseConnection(std::chrono::milliseconds timeout) : timeout_(timeout) {}

PulseConnection::~PulseConnection() {
    disconnect();
}

std::optional<PulseSink> PulseConnection::defaultSink() {
    const auto until = deadline();
    if (!connect(until)) {
        return std::nullopt;
    }
    // Both PulseAudio and pipewire-pulse resolve this name to the default sink of the moment.
    SinkQuery query;
    if (!await(lib_->pa_context_get_sink_info_by_name(context_, "@DEFAULT_SINK@", onSinkInfo, &query),
               query.done, until)) {
        return std::nullopt;
    }
    return query.sink;
}

std::optional<PulseSink> PulseConnection::sinkByIndex(std::uint32_t index) {
    const auto until = deadline();
    if (!connect(until)) {
        return std::nullopt;
    }
    SinkQuery query;
    if (!await(lib_->pa_context_get_sink_info_by_index(context_, index, onSinkInfo, &query), query.done,
               until)) {
        return std::nullopt;
    }
    return query.sink;
}

bool PulseConnection::setSinkVolume(std::uint32_t index, const pa_cvolume& volume) {
    const auto until = deadline();
    if (!connect(until) || !lib_->pa_cvolume_valid(&volume)) {
        return false;
    }
    SuccessQuery query;
    return await(lib_->pa_context_set_sink_volume_by_index(context_, index, &volume, onSuccess, &query),
                 query.done, until) &&
           query.succeeded;
}

bool PulseConnection::setSinkMute(std::uint32_t index, bool muted) {
    const auto until = deadline();
    if (!connect(until)) {
        return false;
    }
    SuccessQuery query;
    return await(lib_->pa_context_set_sink_mute_by_index(context_, index, muted ? 1 : 0, onSuccess, &query),
                 query.done, until) &&
           query.succeeded;
}

bool PulseConnection::connect(Clock::time_point deadline) {
    if (lib_ == nullptr && (lib_ = PulseLibrary::get()) == nullptr) {
        return false;
    }
    if (context_ != nullptr) {
        // Let the context notice a server that went away since the last request.
        lib_->pa_mainloop_iterate(loop_, 0, nullptr);
        if (isReady()) {
            return true;
        }
        disconnect();
    }
    if (Clock::now() < quietUntil_) {
        return false;
    }
    loop_ = lib_->pa_mainloop_new();
    if (loop_ == nullptr) {
        return false;
    }
    context_ = lib_->pa_context_new(lib_->pa_mainloop_get_api(loop_), "Corvantis");
    // Never start a server of our own: volume keys act on the session's server or not at all.
    if (context_ == nullptr ||
        lib_->pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        return false;
    }
    while (!isReady()) {
        if (isFinal(lib_->pa_context_get_state(context_)) || !iterate(deadline)) {
            fail(deadline);
            return false;
        }
    }
    return true;
}

void PulseConnection::fail(Clock::time_point deadline) {
    disconnect();
    // One volume step makes several requests; a server that let one of them run out of time is left
    // alone for a while, so that the step costs one time-out and not one per request.
    if (Clock::now() >= deadline) {
        quietUntil_ = Clock::now() + kQuietPeriod;
    }
}

void PulseConnection::disconnect() {
    if (context_ != nullptr) {
        lib_->pa_context_disconnect(context_);
        lib_->pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_ != nullptr) {
        lib_->pa_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

bool PulseConnection::isReady() const {
    return context_ != nullptr && lib_->pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool PulseConnection::runUntil(const bool& done, Clock::time_point deadline) {
    while (!done) {
        if (!isReady() || !iterate(deadline)) {
            return false;
        }
    }
    return true;
}

bool PulseConnection::iterate(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        return false;
    }
    const int wait = static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
    return lib_->pa_mainloop_prepare(loop_, wait) >= 0 && lib_->pa_mainloop_poll(loop_) >= 0 &&
           lib_->pa_mainloop_dispatch(loop_) >= 0;
}

bool PulseConnection::await(pa_operation* operation, const bool& done, Clock::time_point deadline) {
    if (operation == nullptr) {
        return false;
    }
    const bool finished = runUntil(done, deadline);
    if (!finished) {
        lib_->pa_operation_cancel(operation);
    }
    lib_->pa_operation_unref(operation);
    if (!finished) {
        // A server that stopped answering is not trusted with the next request either.
        fail(deadline);
    }
    return finished;
}

}  // namespace corvantis
