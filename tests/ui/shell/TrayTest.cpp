// The tray item: it comes when a tray comes, however late, and its badge says the engine's state on
// any panel.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include "PrivateDbus.h"
#include "Store.h"
#include "WindowFixture.h"
#include "shell/Shell.h"
#include "shell/TrayArrival.h"
#include "theme/Theme.h"
#include "theme/TrayBadge.h"

namespace corvantis {
namespace {

// At login the panel often starts after the autostarted programs: the item must not be given up on.
TEST(Tray, ComesWhenAStatusNotifierWatcherRegistersAfterTheWindow) {
    Window window(true);
    PrivateBus bus;
    if (!bus.started()) {
        GTEST_SKIP() << "dbus-daemon could not be started";
    }
    QDBusConnection shellBus = bus.connect();
    // On this bus, a tray is there while a watcher is.
    TrayPlace place{shellBus, [shellBus] {
                        return shellBus.interface()->isServiceRegistered(TrayArrival::watcherService).value();
                    }};
    Shell shell(window.model(), window.view(), place);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(shell.trayItemPlaced(), 30000);
    EXPECT_FALSE(shell.trayShown());
    EXPECT_NE(window.view().applicationMenu(), nullptr) << "pause and quit stay at hand meanwhile";

    FakeDbusService watcher(bus, TrayArrival::watcherService, QStringLiteral("/StatusNotifierWatcher"),
                            [](const QDBusMessage&) { return QVariantList{}; });
    ASSERT_TRUE(watcher.registered());
    QTRY_VERIFY_WITH_TIMEOUT(shell.trayShown(), 20000);
    EXPECT_EQ(shell.trayItem()->contextMenu(), shell.menu());
}

TEST(Tray, TheBadgeSaysActivePausedOrSetupRequired) {
    Window window(false);
    TrayPlace always{QDBusConnection(QStringLiteral("unused")), [] { return true; }};
    Shell shell(window.model(), window.view(), always);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(shell.trayShown(), 30000);
    QSystemTrayIcon* tray = shell.trayItem();
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Corvantis · Setup required"));
    const QImage setup = tray->icon().pixmap(22).toImage();

    window.permissions().grantAll(true);
    window.model().start();
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Corvantis · Engine active"));
    const QImage active = tray->icon().pixmap(22).toImage();
    window.view().togglePause();
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Corvantis · Paused"));
    const QImage paused = tray->icon().pixmap(22).toImage();
    EXPECT_NE(active, paused);
    EXPECT_NE(active, setup);
    EXPECT_NE(paused, setup);

    // It follows the scheme.
    Theme::switchScheme(*qApp, Theme::Scheme::dark);
    EXPECT_NE(tray->icon().pixmap(22).toImage(), paused);
    Theme::switchScheme(*qApp, Theme::Scheme::light);
}

// No desktop says what colour its panel is: black, white or between, the badge must stand out on it.
TEST(Tray, EveryBadgeReadsOnABlackAndOnAWhitePanel) {
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setScheme(scheme);
        for (TrayBadge::State state :
             {TrayBadge::State::active, TrayBadge::State::paused, TrayBadge::State::needsSetup}) {
            const QColor fill = TrayBadge::fill(state);
            SCOPED_TRACE(fill.name().toStdString());
            EXPECT_GE(Theme::contrastRatio(fill, Qt::black), 3.0);
            EXPECT_GE(Theme::contrastRatio(fill, Qt::white), 3.0);
            EXPECT_GE(Theme::contrastRatio(Qt::white, fill), 3.0) << "the sign on the badge";
        }
    }
    Theme::setScheme(Theme::Scheme::light);
}

}  // namespace
}  // namespace corvantis
