// The fcitx5 and KDE backends against fake services on a private bus.
#include <gtest/gtest.h>

#include <algorithm>

#include "PrivateDbus.h"
#include "inputsources/Fcitx5InputSourceBackend.h"
#include "inputsources/KdeInputSourceBackend.h"

namespace corvantis {
namespace {

// Each test gets a bus of its own, so a service registered by one test cannot be found by the
// next. Where the daemon does not start, the tests are skipped rather than failed.
class DbusInputSourceBackendsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus_.started()) {
            GTEST_SKIP() << "dbus-daemon could not be started (the dbus package provides it)";
        }
    }

    PrivateBus bus_;
};

// fcitx5 with one focused input context, whose input method SetCurrentIM changes.
std::optional<QVariantList> fcitx5(const QDBusMessage& call) {
    // Static, so it outlives a single call and also a single test in the same process. A test that
    // switches the input method has to switch back to hangul before it ends.
    static QString current = "hangul";
    if (call.interface() != "org.fcitx.Fcitx.Controller1") {
        return std::nullopt;
    }
    const QString method = call.member();
    if (method == "CurrentInputMethodGroup") {
        return QVariantList{"Default"};
    }
    // Answers only for the group name given out above, so the backend must ask for the current
    // group first and pass that name on.
    if (method == "InputMethodGroupInfo" && call.arguments().value(0).toString() == "Default") {
        // The three items and the method table below differ on purpose: mozc is available but
        // outside the group, and unnamed is in the group but has an empty display name. Neither
        // may appear in the backend's list.
        const QList<DbusStringPair> items{{"keyboard-us", ""}, {"hangul", ""}, {"unnamed", ""}};
        return QVariantList{"us", QVariant::fromValue(items)};
    }
    if (method == "AvailableInputMethods") {
        const QList<DbusInputMethod> methods{{"mozc", "Mozc", "", "", "", "ja", false},
                                             {"hangul", "Hangul", "한글", "", "", "ko", true},
                                             {"unnamed", "", "", "", "", "", false},
                                             {"keyboard-us", "English (US)", "", "", "", "en", false}};
        return QVariantList{QVariant::fromValue(methods)};
    }
    if (method == "CurrentInputMethod") {
        return QVariantList{current};
    }
    if (method == "SetCurrentIM") {
        current = call.arguments().value(0).toString();
        return QVariantList{};
    }
    return std::nullopt;
}

TEST_F(DbusInputSourceBackendsTest, Fcitx5ListsTheCurrentGroupWithNamesAndSwitches) {
    FakeDbusService service(bus_, "org.fcitx.Fcitx5", "/controller", fcitx5);
    ASSERT_TRUE(service.registered());
    Fcitx5InputSourceBackend backend(bus_.connect());

    EXPECT_TRUE(backend.running());
    // The order is the group's, not that of the available methods, where hangul comes before
    // keyboard-us. The display names come from the method table.
    EXPECT_EQ(backend.sources(),
              (std::vector<InputSourceInfo>{{"keyboard-us", "English (US)"}, {"hangul", "Hangul"}}));
    EXPECT_EQ(backend.current(), "hangul");
    EXPECT_TRUE(backend.select("keyboard-us"));
    const auto calls = service.calls();
    // Searched for by name because select may make other calls around the switch, so its position
    // in the call log is not fixed.
    const auto set =
        std::ranges::find_if(calls, [](const QDBusMessage& call) { return call.member() == "SetCurrentIM"; });
    ASSERT_NE(set, calls.end());
    EXPECT_EQ(set->arguments(), QVariantList{"keyboard-us"});
    EXPECT_EQ(backend.current(), "keyboard-us");
    // Puts the fake's static state back to where it started.
    EXPECT_TRUE(backend.select("hangul"));
}

TEST_F(DbusInputSourceBackendsTest, Fcitx5AnswersOfAnotherShapeAreNotMisread) {
    FakeDbusService service(bus_, "org.fcitx.Fcitx5", "/controller", [](const QDBusMessage& call) {
        // An integer where a string belongs. QVariant would readily convert 42 to "42", so the
        // backend has to check the type to end up with no current source. Other calls are
        // declined, yet running() stays true because the service is on the bus.
        return call.member() == "CurrentInputMethod" ? std::optional(QVariantList{42}) : std::nullopt;
    });
    Fcitx5InputSourceBackend backend(bus_.connect());
    EXPECT_TRUE(backend.running());
    EXPECT_EQ(backend.current(), std::nullopt);
    EXPECT_TRUE(backend.sources().empty());
    EXPECT_FALSE(backend.select("hangul"));
}

std::optional<QVariantList> kde(const QDBusMessage& call, bool acceptSwitch) {
    if (call.interface() != "org.kde.KeyboardLayouts") {
        return std::nullopt;
    }
    if (call.member() == "getLayoutsList") {
        // The short name us occurs twice, so it cannot identify a layout by itself. The first
        // keeps the plain name, and the one at index 2 becomes us#3, counting from one.
        const QList<DbusStringTriple> layouts{
            {"us", "", "English (US)"}, {"de", "", "German"}, {"us", "intl", "English (US, intl.)"}};
        return QVariantList{QVariant::fromValue(layouts)};
    }
    if (call.member() == "getLayout") {
        // Counted from zero and unsigned: 2 is the third layout, which the backend reports as
        // us#3.
        return QVariantList{QVariant::fromValue(2U)};
    }
    if (call.member() == "setLayout") {
        return QVariantList{acceptSwitch};
    }
    return std::nullopt;
}

TEST_F(DbusInputSourceBackendsTest, KdeLayoutsAreKnownByShortNameAndSelectedByPosition) {
    bool accept = true;
    FakeDbusService service(bus_, "org.kde.keyboard", "/Layouts",
                            [&accept](const QDBusMessage& call) { return kde(call, accept); });
    KdeInputSourceBackend backend(bus_.connect());

    EXPECT_TRUE(backend.running());
    EXPECT_EQ(backend.sources(),
              (std::vector<InputSourceInfo>{
                  {"us", "English (US)"}, {"de", "German"}, {"us#3", "English (US, intl.)"}}));
    EXPECT_EQ(backend.current(), "us#3");
    EXPECT_TRUE(backend.select("de"));
    // de is at index 1 of the list, and that index is what setLayout receives, as an unsigned
    // value.
    EXPECT_EQ(service.calls().back().arguments(), QVariantList{QVariant::fromValue(1U)});
    EXPECT_FALSE(backend.select("fr"));
    // The last call being the list lookup shows that no setLayout was sent for a name that is not
    // in it.
    EXPECT_EQ(service.calls().back().member(), "getLayoutsList");
}

TEST_F(DbusInputSourceBackendsTest, KdeRefusalIsReported) {
    FakeDbusService service(bus_, "org.kde.keyboard", "/Layouts",
                            [](const QDBusMessage& call) { return kde(call, false); });
    // us is in the list, so the false comes from the service's answer to setLayout and not from a
    // failed lookup.
    EXPECT_FALSE(KdeInputSourceBackend(bus_.connect()).select("us"));
}

TEST_F(DbusInputSourceBackendsTest, WithoutTheServicesNothingIsRunning) {
    Fcitx5InputSourceBackend fcitx(bus_.connect());
    KdeInputSourceBackend plasma(bus_.connect());
    // The bus itself is up and only the services are absent. Both backends must treat that as an
    // ordinary state with empty answers, whichever call comes first.
    for (InputSourceBackend* backend : std::initializer_list<InputSourceBackend*>{&fcitx, &plasma}) {
        EXPECT_FALSE(backend->running());
        EXPECT_TRUE(backend->sources().empty());
        EXPECT_EQ(backend->current(), std::nullopt);
        EXPECT_FALSE(backend->select("us"));
    }
}

}  // namespace
}  // namespace corvantis
