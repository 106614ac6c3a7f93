#include "MainThreadRelay.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace corvantis {

// One event on its way to the main thread. Abandoned once the reader stopped waiting for it: the event
// has passed by then, so the handler must not see it any more.
struct RelayRequest {
    KeyboardEvent event;
    std::optional<Verdict> verdict;
    bool abandoned = false;
    bool settled = false;
};

struct MainThreadRelay::Shared {
    explicit Shared(EventTap::Handler handler) : handler(std::move(handler)) {}

    EventTap::Handler handler;
    std::mutex mutex;
    std::condition_variable answered;
    // Guarded by mutex.
    bool disabled = false;
    bool closed = false;
    // The request whose verdict the reader holds but has not acted on yet.
    std::shared_ptr<RelayRequest> unsettled;
};

namespace {

// How long the main thread waits for the reader to write out an answered event. The reader does it
// at once; the bound only keeps a reader that went away from costing more.
constexpr std::chrono::milliseconds settleTimeout{50};

}  // namespace

MainThreadRelay::MainThreadRelay(QObject* context, EventTap::Handler handler,
                                 std::chrono::milliseconds timeout)
    : shared_(std::make_shared<Shared>(std::move(handler))), context_(context), timeout_(timeout) {}

MainThreadRelay::~MainThreadRelay() = default;

Verdict MainThreadRelay::judge(const KeyboardEvent& event) {
    auto shared = shared_;
    {
        std::lock_guard guard(shared->mutex);
        if (shared->disabled || shared->closed)
            return Verdict::pass;
    }
    auto request = std::make_shared<RelayRequest>();
    request->event = event;
    QMetaObject::invokeMethod(
        context_,
        [shared, request] {
            {
                std::lock_guard guard(shared->mutex);
                if (request->abandoned)
                    return;
            }
            const Verdict verdict = shared->handler(request->event);
            std::unique_lock lock(shared->mutex);
            request->verdict = verdict;
            shared->answered.notify_all();
            shared->answered.wait_for(lock, settleTimeout, [&] {
                return request->settled || request->abandoned || shared->closed;
            });
        },
        Qt::QueuedConnection);

    std::unique_lock lock(shared->mutex);
    const bool settled = shared->answered.wait_for(
        lock, timeout_, [&] { return request->verdict.has_value() || shared->closed; });
    if (request->verdict) {
        shared->unsettled = request;
        return *request->verdict;
    }
    request->abandoned = true;
    if (settled)  // closed: the tap is going away, nobody is to be told
        return Verdict::pass;

    shared->disabled = true;
    lock.unlock();
    // Queued behind the stalled call, so the handler hears of the time-out before any later event.
    QMetaObject::invokeMethod(
        context_,
        [shared] {
            KeyboardEvent notice;
            notice.type = KeyboardEvent::tapDisabledByTimeout;
            shared->handler(notice);
        },
        Qt::QueuedConnection);
    return Verdict::pass;
}

void MainThreadRelay::settled() {
    std::lock_guard guard(shared_->mutex);
    if (!shared_->unsettled)
        return;
    shared_->unsettled->settled = true;
    shared_->unsettled.reset();
    shared_->answered.notify_all();
}

void MainThreadRelay::enable() {
    std::lock_guard guard(shared_->mutex);
    shared_->disabled = false;
}

void MainThreadRelay::close() {
    std::lock_guard guard(shared_->mutex);
    shared_->closed = true;
    shared_->answered.notify_all();
}

bool MainThreadRelay::disabled() const {
    std::lock_guard guard(shared_->mutex);
    return shared_->disabled;
}

}  // namespace corvantis
