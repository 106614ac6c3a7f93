// The desktop's colour scheme read from, and followed on, a fake portal on a private bus.
#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QDeadlineTimer>
#include <atomic>
#include <iterator>
#include <vector>

#include "PrivateDbus.h"
#include "desktop/DesktopColourScheme.h"

namespace corvantis {
namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");

// Read's answer as portals send it: the value wrapped in a variant, older ones wrapping it twice.
QVariantList readAnswer(const QVariant& value, bool wrappedTwice) {
    // A value of 1 becomes a variant holding 1, and when wrapped twice a variant holding a variant
    // holding 1. The reader has to unwrap until it meets the number.
    const QVariant once = QVariant::fromValue(QDBusVariant(value));
    return {wrappedTwice ? QVariant::fromValue(QDBusVariant(once)) : once};
}

// Broadcasts a change in the form the portal uses: group, key, and the new value wrapped once in a
// variant. It returns without waiting for anyone to receive it.
void sendSettingChanged(QDBusConnection& from, const QString& group, const QString& key, uint value) {
    QDBusMessage signal = QDBusMessage::createSignal(path, settings, QStringLiteral("SettingChanged"));
    signal.setArguments({group, key, QVariant::fromValue(QDBusVariant(value))});
    from.send(signal);
}

// The bus is private, so a portal running in the developer's own session cannot answer in place of
// the fake one.
class DesktopColourSchemeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "dbus-daemon could not be started (the dbus package provides it)";
        }
    }
    PrivateBus bus_;
};

TEST_F(DesktopColourSchemeTest, FirstAnswerReadsThePortalsPreference) {
    struct Case {
        const char* name;
        QVariant value;
        bool wrappedTwice;
        std::optional<bool> dark;
    };
    // 1 means dark and 2 means light. 0 and a value of the wrong type both give an empty answer,
    // which is different from light.
    const Case cases[] = {
        {"dark", 1u, false, true},
        {"light", 2u, false, false},
        {"dark, wrapped twice", 1u, true, true},
        {"no preference", 0u, false, std::nullopt},
        {"not a number", QStringLiteral("dark"), false, std::nullopt},
    };
    // Tells the handler which case is running. It is atomic so that the handler may read it on
    // another thread than the one running the loop.
    std::atomic<size_t> current = 0;
    FakeDbusService service(bus_, portal, path, [&](const QDBusMessage& call) -> std::optional<QVariantList> {
        // Only the exact question for the colour scheme gets the case's value. If the reader asked
        // for another group or key, the dark and light cases would fail.
        if (call.member() != QLatin1String("Read") ||
            call.arguments() !=
                QVariantList{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")}) {
            return std::nullopt;
        }
        return readAnswer(cases[current].value, cases[current].wrappedTwice);
    });
    ASSERT_TRUE(service.registered());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Set before the scheme is built, so that whenever it asks, it gets this case's value. A
        // new scheme for each case keeps an earlier answer from leaking into the next.
        current = i;
        DesktopColourScheme scheme(bus_.connect());
        EXPECT_EQ(scheme.firstAnswer(), cases[i].dark);
    }
}

TEST_F(DesktopColourSchemeTest, WithoutAPortalThereIsNoAnswer) {
    DesktopColourScheme scheme(bus_.connect());
    EXPECT_EQ(scheme.firstAnswer(), std::nullopt);
}

// A portal the bus would have to start is not waited for at first: it is asked once the window is
// up, and its answer arrives as a change.
TEST_F(DesktopColourSchemeTest, APortalNotRunningYetIsAskedLater) {
    // The order matters: the first answer is taken while nobody owns the portal's name, and only
    // then does the service appear, so the empty answer cannot come from the service.
    DesktopColourScheme scheme(bus_.connect());
    ASSERT_EQ(scheme.firstAnswer(), std::nullopt);
    FakeDbusService service(bus_, portal, path,
                            [](const QDBusMessage&) { return std::optional(readAnswer(1u, false)); });
    ASSERT_TRUE(service.registered());
    std::optional<bool> changed;
    // Connected before readDeferred, so the signal cannot slip by unseen.
    QObject::connect(&scheme, &DesktopColourScheme::changed, [&](bool dark) { changed = dark; });
    scheme.readDeferred();
    // Thirty seconds is only the upper limit for a slow machine; the loop ends as soon as the
    // change arrives.
    const QDeadlineTimer deadline(30000);
    while (!changed && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(changed, true);
}

// After the first answer, each change of the appearance setting arrives once; other settings and
// repeats of the same scheme do not.
TEST_F(DesktopColourSchemeTest, ChangesOfTheSettingArriveWhileRunning) {
    FakeDbusService service(bus_, portal, path,
                            [](const QDBusMessage&) { return std::optional(readAnswer(2u, false)); });
    ASSERT_TRUE(service.registered());
    DesktopColourScheme scheme(bus_.connect());
    // The portal answers 2, so light is the known state against which the signals below are
    // compared.
    ASSERT_EQ(scheme.firstAnswer(), false);
    std::vector<bool> changes;
    QObject::connect(&scheme, &DesktopColourScheme::changed, [&](bool dark) { changes.push_back(dark); });
    QDBusConnection desktop = bus_.connect();
    // Of the five signals only the fourth may count. The first has a foreign group, the second a
    // foreign key, the third repeats light, the fourth turns to dark and the fifth repeats dark.
    sendSettingChanged(desktop, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                       1);
    sendSettingChanged(desktop, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
                       1);
    sendSettingChanged(desktop, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                       2);
    sendSettingChanged(desktop, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                       1);
    sendSettingChanged(desktop, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                       1);
    const QDeadlineTimer deadline(30000);
    // The signals come from one connection and so arrive in order: those to be ignored before the
    // dark one have been delivered by the time it is seen, and only the final repeat may still be
    // on its way.
    while (changes.size() < 1 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Anything still in flight arrives in this short grace.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A count of one rules out the foreign settings and both repeats together.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.front(), true);
}

}  // namespace
}  // namespace corvantis
