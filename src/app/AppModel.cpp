#include "AppModel.h"

#include <QMetaObject>
#include <QPointer>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace corvantis {

namespace {

std::unique_ptr<Platform> complete(std::unique_ptr<Platform> platform) {
    if (!platform || !platform->tap || !platform->localMonitor || !platform->permissions ||
        !platform->poster || !platform->shortcuts || !platform->audio || !platform->inputSources ||
        !platform->loginItems || !platform->workspace || !platform->filePanels || !platform->tools ||
        !platform->focus || !platform->applications) {
        throw std::invalid_argument("AppModel needs every platform backend");
    }
    return platform;
}

}  // namespace

AppModel::AppModel(std::unique_ptr<Platform> platform, QObject* parent)
    : QObject(parent),
      platform_(complete(std::move(platform))),
      traceFocus_(qEnvironmentVariableIsSet("CORVANTIS_TRACE_FOCUS")) {
    Platform& p = *platform_;
    store_ = std::make_unique<Store>(*p.filePanels);
    engine_ = std::make_unique<EventEngine>(*p.tap, *p.localMonitor, *p.permissions);
    displays_ = std::make_unique<DisplayController>(*p.tools);
    runner_ = std::make_unique<ActionRunner>(
        ActionRunner::Services{*p.poster, *p.permissions, *p.shortcuts, *p.audio, *p.inputSources, *p.tools});
    login_ = std::make_unique<LoginController>(*p.loginItems);
    applications_ = std::make_unique<ApplicationCatalogue>(*p.focus, *p.applications);
    wire();
    refresh();
    timer_.setInterval(refreshIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AppModel::refresh);
}

AppModel::~AppModel() {
    timer_.stop();
    // The tap calls into the engine; take it down while everything it reaches still exists.
    engine_->stop();
}

void AppModel::wire() {
    const QPointer<AppModel> self(this);
    runner_->display = displays_.get();
    runner_->notice = [self](const Notice& notice) {
        if (self) {
            self->store_->setNotice(notice);
        }
    };
    displays_->notice = runner_->notice;
    engine_->onAction = [self](const Rule& rule) {
        if (self) {
            self->runLater(rule);
        }
    };
    engine_->onPanic = [self] {
        if (self) {
            self->store_->setPaused(true);
        }
    };
    // The engine follows the store as it changes; it rebuilds its index only when the rules differ.
    connect(store_.get(), &Store::configChanged, this, [this] { engine_->setRules(store_->rules()); });
    connect(store_.get(), &Store::pausedChanged, this, [this](bool paused) { engine_->setPaused(paused); });
    engine_->setRules(store_->rules());
    engine_->setPaused(store_->paused());
    platform_->permissions->watch([self] {
        if (self) {
            self->readPermissions();
        }
    });
}

// The tap's callback must return at once, so the action runs in a later turn of the event loop, with
// the settings of that moment rather than those of the key press.
void AppModel::runLater(const Rule& rule) {
    // The rule is captured by value because the engine's reference need not be valid by the time
    // the queued call runs.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<AppModel>(this), rule] {
            if (self) {
                self->runner_->run(rule, self->store_->config().settings);
            }
        },
        Qt::QueuedConnection);
}

void AppModel::refresh() {
    login_->refreshStatus();
    readPermissions();
}

// The timer, the platform's watch and start() all end up here. The four values are compared first,
// so an unchanged reading emits nothing, and all are stored before the signal, so a listener never
// sees a mix of old and new.
void AppModel::readPermissions() {
    const Permissions& permissions = *platform_->permissions;
    const bool accessibility = permissions.accessibility();
    const bool inputMonitoring = permissions.inputMonitoring();
    const bool screenRecording = permissions.screenRecording();
    const bool secureInput = permissions.secureInput();
    if (accessibility == accessibility_ && inputMonitoring == inputMonitoring_ &&
        screenRecording == screenRecording_ && secureInput == secureInput_) {
        return;
    }
    accessibility_ = accessibility;
    inputMonitoring_ = inputMonitoring;
    screenRecording_ = screenRecording;
    secureInput_ = secureInput;
    emit permissionsChanged();
}

void AppModel::start() {
    refresh();
    engine_->start();
    // With no monitor chosen, or with displays already listed, no scan is needed.
    if (!store_->config().settings.displayID.empty() && displays_->displays().isEmpty()) {
        displays_->scan();
    }
}

void AppModel::setWindowShown(bool shown) {
    if (shown) {
        timer_.start();
    } else {
        timer_.stop();
        // Nobody is watching the monitor: it would only collect what is typed anywhere.
        engine_->setMonitoring(false);
    }
}

void AppModel::revealFile(const std::filesystem::path& file) {
    const QString path = QString::fromStdString(file.string());
    const QString folder = QString::fromStdString(file.parent_path().string());
    platform_->workspace->revealFile(file, [self = QPointer<AppModel>(this), path,
                                            folder](Workspace::Revealed shown) {
        if (!self) {
            return;
        }
        switch (shown) {
            case Workspace::Revealed::selected:
                break;
            case Workspace::Revealed::folderOpened:
                self->store_->setNotice(
                    QStringLiteral("No file manager answered; asked the desktop to open %1, "
                                   "the folder of %2.")
                        .arg(folder, path));
                break;
            case Workspace::Revealed::nothing:
                self->store_->setNotice(
                    QStringLiteral("No file manager could be asked to show it. The file is %1.").arg(path),
                    Notice::Kind::failure);
                break;
        }
    });
}

void AppModel::followFocus() {
    if (followingFocus_)
        return;
    followingFocus_ = true;
    const QPointer<AppModel> self(this);
    platform_->focus->onChanged([self] {
        if (self)
            self->followFocusedApplication();
    });
    // A window is known by its desktop entry once the entries are in.
    platform_->applications->load([self] {
        if (self) {
            self->followFocusedApplication();
            emit self->applicationsLoaded();
        }
    });
    platform_->focus->start();
}

// The focused window is known by its desktop entry's id first, which is what the picker stores.
void AppModel::followFocusedApplication() {
    std::vector<std::string> ids = applications_->idsOf(platform_->focus->focused());
    const bool moved = ids != engine_->focusedApplication();
    engine_->setFocusedApplication(std::move(ids));
    if (moved && traceFocus_)
        traceFocus();
    emit focusChanged();
}

// For the desktop test's figures: when a focus change took effect, on the clock the test reads too.
void AppModel::traceFocus() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto& ids = engine_->focusedApplication();
    std::fprintf(stderr, "corvantis: focus %lld.%06ld %s\n", static_cast<long long>(now.tv_sec),
                 now.tv_nsec / 1000, ids.empty() ? "-" : ids.front().c_str());
}

void AppModel::openPrivacy(const QString& anchor) {
    if (!platform_->workspace->openPrivacyPane(anchor.toStdString())) {
        emit privacyHelpRequested(anchor);
    }
}

}  // namespace corvantis
