/*
 * Wires the event engine to the action runner over one Platform and keeps the match counts and the
 * last recording for the checks. A match is counted at once in onAction, while its action runs
 * later from the event loop, so a count can be ahead of its effect.
 */
#include "GuestSession.h"

#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace corvantis::vmtest {

GuestSession::GuestSession(Platform platform) : platform_(std::move(platform)) {
    engine_ = std::make_unique<EventEngine>(*platform_.tap, *platform_.localMonitor, *platform_.permissions);
    runner_ = std::make_unique<ActionRunner>(ActionRunner::Services{
        .poster = *platform_.poster,
        .permissions = *platform_.permissions,
        .shortcuts = *platform_.shortcuts,
        .audio = *platform_.audio,
        .inputSources = *platform_.inputSources,
        .tools = tools_,
    });
    // Failed actions show up as a notice; in the guest that is the console.
    runner_->notice = [](const Notice& notice) {
        std::printf("notice: %s\n", notice.text.toUtf8().constData());
        std::fflush(stdout);
    };
    // As the application does: count and queue, never act inside the tap's callback.
    engine_->onAction = [this](const Rule& rule) {
        ++matches_[rule.id];
        // The rule and settings are copied into the callback, and the QPointer guards against a
        // runner that is gone by then.
        QTimer::singleShot(0, runner_.get(), [runner = QPointer(runner_.get()), rule, settings = settings_] {
            if (runner)
                runner->run(rule, settings);
        });
    };
    engine_->onPanic = [] {};
}

GuestSession::~GuestSession() {
    // Stopped before the engine is destroyed, while the services it refers to still exist.
    engine_->stop();
    engine_.reset();
}

int GuestSession::matches(const Uuid& rule) const {
    const auto found = matches_.find(rule);
    return found == matches_.end() ? 0 : found->second;
}

void GuestSession::recordNext() {
    recorded_.reset();
    engine_->record([this](const Trigger& trigger) { recorded_ = trigger; });
}

}  // namespace corvantis::vmtest
