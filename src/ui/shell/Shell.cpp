#include "shell/Shell.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "AppModel.h"
#include "Store.h"
#include "shell/ContentView.h"
#include "theme/Icons.h"
#include "theme/Theme.h"

namespace corvantis {

Shell::Shell(AppModel& model, ContentView& window, QObject* parent)
    : QObject(parent), model_(model), window_(&window), menu_(new QMenu) {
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
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window_->showApplicationMenu();
        return;
    }
    tray_ = new QSystemTrayIcon(this);
    tray_->setToolTip(QStringLiteral("Corvantis"));
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            showWindow();
        }
    });
    const QIcon fallback = Icons::icon(QStringLiteral("keyboard"), Theme::primaryText());
    tray_->setIcon(QIcon::fromTheme(Icons::themeName(QStringLiteral("keyboard")), fallback));
    tray_->show();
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
