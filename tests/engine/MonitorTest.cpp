// The live event monitor: what it writes, in which order, and what it leaves out.
#include <QRegularExpression>
#include <QTime>

#include "EngineFixture.h"
#include "MonitorLines.h"

namespace corvantis::test {
namespace {

// The engine's part of a monitor line, without the time in front.
QStringList withoutTime(const QStringList& lines) {
    // Two spaces separate the time from the rest, as in "1:04:05 PM  ↓ A  code=0 flags=0x0".
    // Taking everything from section 1 on keeps the later double space in place.
    QStringList result;
    for (const QString& line : lines)
        result << line.section(QStringLiteral("  "), 1);
    return result;
}

TEST_F(EngineFixture, NothingIsLoggedWhileMonitoringIsOff) {
    startListening();
    tap.feed(keyDown(KeyCode::c));
    tap.feed(flagsChanged(KeyCode::command, leftCommandDown));
    // A line handed in directly is dropped by the same switch as the lines for events.
    engine.log(QStringLiteral("line"));
    EXPECT_TRUE(engine.events().isEmpty());
}

TEST_F(EngineFixture, CommandCLogsFourLinesNewestFirst) {
    startListening();
    engine.setMonitoring(true);
    // Flags lines print the word as it came, 0x100108, while key lines print only 0x100000, the
    // bit that gives Super in the label; the low bits 0x108 are gone.
    tap.feed(flagsChanged(KeyCode::command, 0x100108));
    tap.feed(keyDown(KeyCode::c, 0x100108));
    tap.feed(keyUp(KeyCode::c, 0x100108));
    tap.feed(flagsChanged(KeyCode::command, 0x100));
    EXPECT_EQ(withoutTime(engine.events()), (QStringList{
                                                "flags key=55 flags=0x100",
                                                "↑ Super+C  code=8 flags=0x100000",
                                                "↓ Super+C  code=8 flags=0x100000",
                                                "flags key=55 flags=0x100108",
                                            }));
}

TEST_F(EngineFixture, LinesCarryTheTimeOfDayWithSeconds) {
    engine.setMonitoring(true);
    // Handed straight to the engine, which was never started: monitoring does not depend on an
    // installed tap.
    engine.receive(keyDown(KeyCode::f1));
    ASSERT_EQ(engine.events().size(), 1);
    const QString time = engine.events().front().section(QStringLiteral("  "), 0, 0);
    // Unanchored, so an hour of one or two digits and a trailing PM all match.
    EXPECT_TRUE(time.contains(QRegularExpression(QStringLiteral("\\d:\\d\\d:\\d\\d")))) << time.toStdString();
}

TEST_F(EngineFixture, RepeatsMediaKeysAndSwallowedKeysAreLogged) {
    startListening();
    // With this rule F1 is swallowed, yet its press and repeat must still show up in the log.
    engine.setRules({makeRule("F1", key(KeyCode::f1))});
    engine.setMonitoring(true);
    tap.feed(keyDown(KeyCode::f1));
    tap.feed(autoRepeat(KeyCode::f1));
    tap.feed(mediaDown(MediaKey::volumeUp));
    tap.feed(mediaUp(MediaKey::mute));
    EXPECT_EQ(withoutTime(engine.events()), (QStringList{
                                                "↑ Mute  code=7 flags=0x0",
                                                "↓ Volume Up  code=0 flags=0x0",
                                                "↓ F1  code=122 flags=0x0 repeat",
                                                "↓ F1  code=122 flags=0x0",
                                            }));
}

TEST_F(EngineFixture, OwnAndSpecialEventsAreNotLogged) {
    startListening();
    engine.setMonitoring(true);
    tap.feed(injected(keyDown(KeyCode::c, Modifiers::command)));
    tap.feed(injected(mediaDown(MediaKey::playPause)));
    tap.feed(keyDown(KeyCode::escape, emergencyModifiers));
    tap.feed(tapDisabled());
    tap.feed(systemDefined(7, 0x0A00));
    tap.feed(event(5, 1));
    // Monitoring is on, so an empty list means the events above were left out, not that logging
    // was off.
    EXPECT_TRUE(engine.events().isEmpty());
}

TEST_F(EngineFixture, KeepsTheNewest150Lines) {
    engine.setMonitoring(true);
    int changes = 0;
    QObject::connect(&engine, &EventEngine::eventsChanged, [&] { ++changes; });
    // Codes 0 to 150 make 151 lines, one over the limit: code 0 drops out, code 1 becomes the
    // oldest, and the signal still fires once for each line.
    for (int code = 0; code <= 150; ++code)
        engine.receive(keyDown(code));
    ASSERT_EQ(engine.events().size(), 150);
    EXPECT_TRUE(engine.events().front().endsWith(QStringLiteral("code=150 flags=0x0")));
    EXPECT_TRUE(engine.events().back().endsWith(QStringLiteral("code=1 flags=0x0")));
    EXPECT_EQ(changes, 151);
}

TEST_F(EngineFixture, SwitchingOffKeepsTheLinesAndClearingIsTheInterfaces) {
    engine.setMonitoring(true);
    engine.receive(keyDown(KeyCode::a));
    engine.setMonitoring(false);
    // Not added, since the switch is off; the one line left is the press of A.
    engine.receive(keyDown(KeyCode::s));
    EXPECT_EQ(engine.events().size(), 1);
    engine.setEvents({});
    EXPECT_TRUE(engine.events().isEmpty());
}

TEST(MonitorLinesTest, TimeIsTheLocalesOwnWithSecondsAndNoTimeZone) {
    const QTime time(13, 4, 5);
    // One locale with AM and PM, one with 24 hours and one that writes units instead of colons, so
    // no single fixed pattern could satisfy all three.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "1:04:05 PM"},
        {"de_DE", "13:04:05"},
        {"ko_KR", "오후 1시 4분 5초"},
    };
    for (const auto& [name, expected] : cases) {
        const QLocale locale(QString::fromLatin1(name));
        QString shown = locale.toString(time, MonitorLines::timeFormat(locale));
        shown.replace(QChar(0x202F), u' ');  // newer locale data puts a narrow space before PM
        EXPECT_EQ(shown, QString::fromUtf8(expected)) << name;
    }
}

}  // namespace
}  // namespace corvantis::test
