#include "shell/Shell.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "AppModel.h"
#include "EventEngine.h"
#include "Store.h"
#include "shell/ContentView.h"
#include "shell/TrayArrival.h"
#include "theme/Theme.h"
#include "theme/TrayBadge.h"

namespace corvantis {

TrayPlace TrayPlace::desktop() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked without Qt's own question, whose first answer Qt keeps for the life of the process: a "no"
    // before the panel's watcher came would keep the item off the StatusNotifier tray for good.
    return {bus, [bus] { return TrayArrival::watcherPresent(bus); }};
}

Shell::Shell(AppModel& model, ContentView& window, QObject* parent)
    : Shell(model, window, TrayPlace::desktop(), parent) {}

Shell::Shell(AppModel& model, ContentView& window, TrayPlace place, QObject* parent)
    : QObject(parent), model_(model), window_(&window), place_(std::move(place)), menu_(new QMenu) {
    menu_->setObjectName(QStringLiteral("trayMenu"));
    pauseEntry_ = menu_->addAction(QString());
    pauseEntry_->setObjectName(QStringLiteral("trayPauseEntry"));
    connect(pauseEntry_, &QAction::triggered, &window, &ContentView::togglePause);
    QAction* show = menu_->addAction(QStringLiteral("Show Corvantis"));
    show->setObjectName(QStringLiteral("trayShowEntry"));
    connect(show, &QAction::triggered, this, &Shell::showWindow);
    menu_->addSeparator();
    QAction* quit = menu_->addAction(QStringLiteral("Quit Corvantis"));
    quit->setObjectName(QStringLiteral("trayQuitEntry"));
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);

    // Asking for the tray, and even making the item, are blocking calls to the desktop, so they wait
    // for the window's first paint.
    if (window.painted()) {
        QMetaObject::invokeMethod(this, &Shell::placeTrayItem, Qt::QueuedConnection);
    } else {
        connect(&window, &ContentView::firstPainted, this, &Shell::placeTrayItem);
    }

    // Closing the window hides it; the tap and the tray item stay.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(&model_.store(), &Store::pausedChanged, this, &Shell::redrawPauseEntry);
    connect(&model_.store(), &Store::pausedChanged, this, &Shell::redrawTrayItem);
    connect(&model_.engine(), &EventEngine::runningChanged, this, &Shell::redrawTrayItem);
    Theme::follow(this, [this] { redrawTrayItem(); });
    redrawPauseEntry();
}

Shell::~Shell() {
    delete menu_;
}

void Shell::placeTrayItem() {
    if (placed_ || !window_) {
        return;
    }
    placed_ = true;
    if (place_.available && place_.available()) {
        makeTrayItem();
        return;
    }
    // Pausing and quitting stay at hand in the window until a tray comes.
    window_->showApplicationMenu();
    arrival_ = new TrayArrival(place_.bus, this);
    connect(arrival_, &TrayArrival::mayHaveArrived, this, [this] {
        if (!tray_ && place_.available && place_.available()) {
            makeTrayItem();
        }
    });
}

void Shell::makeTrayItem() {
    if (arrival_) {
        arrival_->deleteLater();
        arrival_ = nullptr;
    }
    tray_ = new QSystemTrayIcon(this);
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            showWindow();
        }
    });
    redrawTrayItem();
    tray_->show();
}

TrayBadge::State Shell::trayState() const {
    if (!model_.engine().running()) {
        return TrayBadge::State::needsSetup;
    }
    return model_.store().paused() ? TrayBadge::State::paused : TrayBadge::State::active;
}

void Shell::redrawTrayItem() {
    if (!tray_) {
        return;
    }
    // A badge of its own colour rather than the desktop's keyboard icon in the window's text colour,
    // which nearly vanished on a dark panel and looked the same whatever the state.
    const TrayBadge::State state = trayState();
    tray_->setIcon(TrayBadge::icon(state));
    tray_->setToolTip(TrayBadge::toolTip(state));
}

bool Shell::trayShown() const {
    return tray_ != nullptr && tray_->isVisible();
}

void Shell::redrawPauseEntry() {
    pauseEntry_->setText(model_.store().paused() ? QStringLiteral("Resume remapping")
                                                 : QStringLiteral("Pause remapping"));
}

void Shell::showWindow() {
    if (!window_) {
        return;
    }
    if (window_->isMinimized()) {
        window_->showNormal();
    } else {
        window_->show();
    }
    window_->raise();
    window_->activateWindow();
}

}  // namespace corvantis
