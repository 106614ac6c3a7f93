/*
 * Tests Store against real files: what it loads at start, how its changes reach the disk, and
 * which notice the user sees. A typical test prepares files in a scratch home, constructs a Store,
 * changes it, and compares its memory, its notice and the bytes on disk. Writes can still be
 * pending when a change returns, so flush comes before the saved file is compared. Import and
 * export take their paths from answers queued in the fake panels. Failure cases check two things
 * together: the change survives in memory, and the user's existing file is not lost.
 */
#include "Store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "AppTestSupport.h"
#include "ConfigError.h"
#include "ConfigFile.h"
#include "ConfigJson.h"
#include "DocumentLimits.h"
#include "FakeFilePanels.h"
#include "PreservedCopy.h"

namespace corvantis {
namespace {

using apptest::ScratchHome;
using apptest::slurp;
using apptest::spit;

// Well-formed in every field, but written by a newer program.
const char* const versionTwoDocument =
    R"({"version": 2, "profiles": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "name": "A", "rules": []}],)"
    R"( "selectedProfile": "0F8FAD5B-D9CB-469F-A165-70867728950E", "settings": {"volumeStep": 1,)"
    R"( "brightnessStep": 5, "englishSource": "a", "koreanSource": "b", "displayID": ""}})";

class StoreTest : public ::testing::Test {
  protected:
    // QTest::qWaitFor and Qt's event handling need an application object, so it has to exist
    // before a test body runs.
    void SetUp() override { apptest::ensureApplication(); }

    // A new Configuration already holds one profile, so the loop starts at 1: a count of 2 adds
    // just "Profile 1". A count of 0 still gives one profile.
    static Configuration withProfiles(std::size_t count) {
        Configuration config;
        for (std::size_t i = 1; i < count; ++i) {
            config.profiles.emplace_back("Profile " + std::to_string(i));
        }
        return config;
    }

    // The default configuration, whatever random id its profile got.
    static bool isFresh(const Configuration& config) {
        Configuration expected;
        // Checked first because the lines below index profiles[0], which an empty list does not
        // have.
        if (config.profiles.size() != 1) {
            return false;
        }
        // The random id occurs twice, as the profile's id and as the selection. Taking both from
        // the profile means that a selection pointing elsewhere still fails the comparison.
        expected.profiles[0].id = config.profiles[0].id;
        expected.selectedProfile = config.profiles[0].id;
        return config == expected;
    }

    static Rule ruleNamed(const std::string& name) {
        Rule rule;
        rule.name = name;
        return rule;
    }

    // As fixture members these outlive a Store made in a test body, so its last write still finds
    // the folder, and answers queued after construction still reach it.
    ScratchHome home;
    FakeFilePanels panels;
};

TEST_F(StoreTest, FirstStartCreatesTheFolderAndWritesNothing) {
    // A missing file counts as a first start and not as a failure, so the notice is the ordinary
    // one.
    Store store(panels);

    EXPECT_EQ(store.url(), home.file());
    EXPECT_TRUE(std::filesystem::is_directory(home.folder()));
    EXPECT_FALSE(std::filesystem::exists(home.file()));
    EXPECT_TRUE(isFresh(store.config()));
    EXPECT_EQ(store.profile().name, "Everyday");
    EXPECT_TRUE(store.profile().rules.empty());
    EXPECT_EQ(store.notice(), "Ready. Add a rule to begin.");
}

TEST_F(StoreTest, AValidFileIsReadAndRewrittenInNormalForm) {
    // The lower-case ids, the extra "comment" key and the free layout are all accepted on reading.
    // The saved form has upper-case ids and no extra key.
    const std::string handEdited = R"({
      "comment": "edited by hand",
      "version": 1,
      "selectedProfile": "0f8fad5b-d9cb-469f-a165-70867728950e",
      "profiles": [{"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "name": "Work", "rules": [
        {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "name": "F5 louder", "enabled": true,
         "action": "volumeUp", "trigger": {"kind": "key", "code": 96, "modifiers": 0}}]}],
      "settings": {"volumeStep": 2, "brightnessStep": 5, "englishSource": "a", "koreanSource": "b",
                   "displayID": ""}
    })";
    spit(home.file(), handEdited);

    Store store(panels);

    EXPECT_EQ(store.notice(), "Ready. Add a rule to begin.");
    EXPECT_EQ(store.profile().name, "Work");
    ASSERT_EQ(store.profile().rules.size(), 1u);
    EXPECT_TRUE(store.profile().rules[0].enabled);
    // Nothing was changed in this test, so the write that flush waits for comes from loading
    // alone.
    store.flush();
    const std::string rewritten = slurp(home.file());
    EXPECT_NE(rewritten.find("0F8FAD5B-D9CB-469F-A165-70867728950E"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("7C9E6679-7425-40DE-944B-E07FC1F90AE7"), std::string::npos) << rewritten;
    EXPECT_EQ(rewritten.find("comment"), std::string::npos) << rewritten;
    EXPECT_EQ(ConfigFile::read(home.file()), store.config());
}

// Anything the program cannot take as its configuration is kept, byte for byte, beside it.
class UnreadableFileTest : public StoreTest, public ::testing::WithParamInterface<std::string> {};

// The notice is built as prefix, reason, middle, copy name, suffix. The test has to cut the copy's
// name out of it to find the file.
TEST_P(UnreadableFileTest, IsPreservedAndTheStoreStartsFresh) {
    const std::string original = GetParam();
    spit(home.file(), original);

    Store store(panels);

    const QString prefix = "Could not read settings: ";
    const QString middle = ". Original preserved at ";
    const QString suffix = ". Started a fresh profile.";
    // indexOf gives -1 when the middle part is missing. It is 24 characters long, so copyAt would
    // then be 23, and the check copyAt > middle.size() below stops the test before the name is cut
    // out.
    const qsizetype copyAt = store.notice().indexOf(middle) + middle.size();
    ASSERT_TRUE(store.notice().startsWith(prefix) && copyAt > middle.size() &&
                store.notice().endsWith(suffix))
        << store.notice().toStdString();
    // The same reason an import gives.
    EXPECT_GT(copyAt - middle.size(), prefix.size()) << "no reason given";
    const QString copyName = store.notice().mid(copyAt, store.notice().size() - copyAt - suffix.size());
    EXPECT_TRUE(copyName.startsWith("profiles-unreadable-") && copyName.endsWith(".json"));
    EXPECT_EQ(slurp(home.folder() / copyName.toStdString()), original);
    EXPECT_EQ(slurp(home.file()), original) << "the original stays until the next save";
    EXPECT_TRUE(isFresh(store.config()));

    // This first save may replace the unreadable file because its bytes are already in the copy.
    // The copy itself must come through the save unchanged.
    store.add();
    store.flush();
    EXPECT_EQ(ConfigFile::read(home.file()), store.config());
    EXPECT_EQ(slurp(home.folder() / copyName.toStdString()), original);
}

// The contents are broken JSON, an empty file, a newer version, and two objects with a NUL between
// them. The explicit length 5 keeps the NUL and what follows; without it the string would end
// after the first "{}".
INSTANTIATE_TEST_SUITE_P(Contents, UnreadableFileTest,
                         ::testing::Values(std::string("{broken"), std::string(""),
                                           std::string(versionTwoDocument), std::string("{}\0{}", 5)));

TEST_F(StoreTest, ADirectoryWhereTheFileShouldBeIsLeftAloneAndReported) {
    // This makes the file's own path a directory with something in it, so it can neither be read
    // as a document nor be replaced by renaming a file over it.
    std::filesystem::create_directories(home.file() / "inside");

    Store store(panels);

    EXPECT_TRUE(store.notice().startsWith("Settings unavailable: ")) << store.notice().toStdString();
    EXPECT_TRUE(isFresh(store.config()));
    store.add();
    store.flush();
    EXPECT_TRUE(store.notice().startsWith("Save failed: ")) << store.notice().toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(home.file() / "inside"));
}

// Neither readable nor copyable: replacing it would lose it, so it is replaced only once a copy exists.
TEST_F(StoreTest, AFileThatCannotBeOpenedIsNeverReplacedUntilCopied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "file modes do not stop root (scripts/checks.d runs this unprivileged)";
    }
    spit(home.file(), "{}");
    std::filesystem::permissions(home.file(), std::filesystem::perms::none);

    Store store(panels);
    EXPECT_TRUE(store.notice().startsWith("Settings unavailable: ")) << store.notice().toStdString();
    EXPECT_TRUE(isFresh(store.config()));
    // No flush is needed before the check: the failure has to be in the notice by the time add
    // returns. The new rule stays in memory all the same.
    store.add();
    EXPECT_TRUE(store.notice().startsWith("Save failed: ")) << store.notice().toStdString();
    EXPECT_EQ(store.profile().rules.size(), 1u);

    std::filesystem::permissions(home.file(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(slurp(home.file()), "{}");
    // Now that the file can be read, this change first makes the copy. The reason in the notice is
    // still the "cannot open" met at the start, although the file opens by now.
    store.add();
    EXPECT_TRUE(store.notice().startsWith("Could not read settings: cannot open ") &&
                store.notice().contains(". Original preserved at profiles-unreadable-"))
        << store.notice().toStdString();
    store.flush();
    // Two rules are expected: the one whose save failed earlier and the one just added.
    EXPECT_EQ(ConfigFile::read(home.file()).profiles[0].rules.size(), 2u);
}

TEST_F(StoreTest, AFolderThatCannotBeCreatedLeavesTheDefaultsInMemory) {
    // With a regular file at the folder's path, the folder cannot be created and no settings file
    // can exist below it.
    spit(home.folder(), "a file where the folder belongs");

    Store store(panels);

    EXPECT_TRUE(store.notice().startsWith("Settings unavailable: ")) << store.notice().toStdString();
    EXPECT_TRUE(isFresh(store.config()));
    EXPECT_EQ(slurp(home.folder()), "a file where the folder belongs");
}

TEST_F(StoreTest, TwoFailuresInOneSecondKeepBothCopies) {
    spit(home.file(), "{first");
    // Both calls get the same time, so both would choose the same name. The second must move on to
    // "-2" and not replace the first copy.
    const auto first = preserveUnreadableCopy(home.file(), 1700000000);
    spit(home.file(), "{second");
    const auto second = preserveUnreadableCopy(home.file(), 1700000000);

    EXPECT_EQ(first.filename(), "profiles-unreadable-1700000000.json");
    EXPECT_EQ(second.filename(), "profiles-unreadable-1700000000-2.json");
    EXPECT_EQ(slurp(first), "{first");
    EXPECT_EQ(slurp(second), "{second");
}

TEST_F(StoreTest, EachChangeIsWrittenAtOnceAndAnnouncedOnce) {
    Store store(panels);
    QSignalSpy changes(&store, &Store::configChanged);
    // The profile is made outside the changes so that its id is known when the second change
    // selects it.
    Profile travel("Travel");

    store.modify([&](Configuration& c) { c.profiles.push_back(travel); });
    store.flush();
    EXPECT_EQ(ConfigFile::read(home.file()).profiles.size(), 2u);
    store.modify([&](Configuration& c) { c.selectedProfile = travel.id; });
    store.flush();
    EXPECT_EQ(ConfigFile::read(home.file()).selectedProfile, travel.id);
    EXPECT_EQ(changes.count(), 2);

    // With the file gone, any further write would show by bringing it back. Setting an equal
    // configuration must neither write nor signal, so the count stays at 2.
    std::filesystem::remove(home.file());
    store.setConfig(store.config());
    store.flush();
    EXPECT_FALSE(std::filesystem::exists(home.file())) << "an identical configuration is no change";
    EXPECT_EQ(changes.count(), 2);
}

// Changes come faster than the disk takes them: they are merged, and the last one is on disk at the end.
TEST_F(StoreTest, TheLastOfManyQuickChangesIsWrittenBeforeTheStoreEnds) {
    Configuration last;
    {
        // The inner scope destroys the Store without a flush, so its end has to wait for the last
        // pending write. The expected configuration is copied out before that.
        Store store(panels);
        for (int i = 0; i < 200; ++i) {
            store.modify([&](Configuration& c) { c.profiles[0].name = "Name " + std::to_string(i); });
        }
        last = store.config();
    }
    EXPECT_EQ(ConfigFile::read(home.file()), last);
    EXPECT_EQ(ConfigFile::read(home.file()).profiles[0].name, "Name 199");
}

TEST_F(StoreTest, AFailedSaveIsReportedWithoutBeingAskedFor) {
    Store store(panels);
    // A plain file in place of the folder makes the save fail for root as well, which taking away
    // permissions would not.
    std::filesystem::remove_all(home.folder());
    spit(home.folder(), "not a folder");
    store.add();
    // There is deliberately no flush: the failure has to arrive by itself while qWaitFor runs the
    // event loop. It returns as soon as the notice changes and gives up after 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.notice().startsWith("Save failed: "); }, 20000))
        << store.notice().toStdString();
}

TEST_F(StoreTest, AFailedSaveKeepsTheChangeInMemory) {
    Store store(panels);
    store.add();
    store.flush();
    const std::string saved = slurp(home.file());
    const bool root = geteuid() == 0;
    if (root) {
        // Modes do not stop root: take the folder away instead.
        std::filesystem::remove_all(home.folder());
        spit(home.folder(), "not a folder");
    } else {
        // Without write permission on the folder no file can be created or renamed in it, while
        // read and execute still let the existing file be reached.
        std::filesystem::permissions(home.folder(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }

    const Uuid id = store.add();
    store.flush();

    EXPECT_TRUE(store.notice().startsWith("Save failed: ")) << store.notice().toStdString();
    EXPECT_GT(store.notice().size(), QString("Save failed: ").size());
    ASSERT_EQ(store.profile().rules.size(), 2u);
    EXPECT_EQ(store.profile().rules[1].id, id);
    // For root the folder and the saved file are gone, so only the other case can compare bytes.
    // Giving the permissions back also makes the folder's contents removable again.
    if (!root) {
        std::filesystem::permissions(home.folder(), std::filesystem::perms::owner_all);
        EXPECT_EQ(slurp(home.file()), saved);
    }
}

TEST_F(StoreTest, AnUnknownSelectionFallsBackToTheFirstProfileAndCannotBeSaved) {
    Store store(panels);
    // With two profiles present, the fallback to the first one is a real choice and can be told
    // from taking the last.
    store.modify([](Configuration& c) { c.profiles.emplace_back("Second"); });
    store.flush();
    const std::string saved = slurp(home.file());

    // A random id matches no profile. The store still works on the first profile and add puts its
    // rule there, but the selection makes the configuration invalid, so no save goes through and
    // the file keeps its last valid state.
    store.modify([](Configuration& c) { c.selectedProfile = Uuid::random(); });
    EXPECT_EQ(store.profile().name, "Everyday");
    store.add();
    store.flush();

    EXPECT_EQ(store.notice(), "Save failed: " + QString::fromUtf8(ConfigError::invalid().what()));
    EXPECT_EQ(store.config().profiles[0].rules.size(), 1u);
    EXPECT_EQ(slurp(home.file()), saved);
}

TEST_F(StoreTest, UpdateReplacesOnlyARuleOfTheSelectedProfile) {
    Store store(panels);
    Profile other("Other");
    other.rules.push_back(ruleNamed("elsewhere"));
    store.modify([&](Configuration& c) { c.profiles.push_back(other); });
    const Uuid mine = store.add();
    store.flush();
    const std::string saved = slurp(home.file());
    // The spy starts after the setup, so its count covers the two updates below and nothing before
    // them.
    QSignalSpy changes(&store, &Store::configChanged);

    // The id belongs to a rule of the other profile. update looks for it in the selected profile,
    // finds none, and must leave no trace: no signal and no write.
    Rule foreign = other.rules[0];
    foreign.name = "renamed";
    store.update(foreign);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(slurp(home.file()), saved);

    Rule edited = store.profile().rules[0];
    ASSERT_EQ(edited.id, mine);
    edited.name = "F5 louder";
    store.update(edited);
    store.flush();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(ConfigFile::read(home.file()).profiles[0].rules[0].name, "F5 louder");
}

// A change hands the writer only the profiles it changed, sharing the others with the last write; what
// reaches the file must still be the whole configuration after every kind of change.
TEST_F(StoreTest, EveryKindOfChangeWritesTheWholeConfiguration) {
    Store store(panels);
    // Together with the default profile this gives Everyday, Work, Games and Travel at indices 0
    // to 3, with Work selected.
    store.modify([](Configuration& c) {
        for (const char* name : {"Work", "Games", "Travel"}) {
            Profile profile(name);
            profile.rules = {ruleNamed(std::string(name) + " 1"), ruleNamed(std::string(name) + " 2")};
            c.profiles.push_back(profile);
        }
        c.selectedProfile = c.profiles[1].id;
    });
    struct Case {
        const char* change;
        std::function<void(Store&)> make;
    };
    // The order matters because each case works on what the ones before it left. Selecting index 2
    // takes Games; swapping 1 and 3 gives Everyday, Travel, Games, Work. Index 1 is then Travel in
    // the next two cases, and deleting it leaves the selected Games in place.
    const Case cases[] = {
        {"a rule of the selected profile",
         [](Store& s) {
             Rule rule = s.profile().rules[0];
             rule.name = "renamed";
             s.update(rule);
         }},
        {"a rule added", [](Store& s) { s.add(); }},
        {"another profile selected",
         [](Store& s) { s.modify([](Configuration& c) { c.selectedProfile = c.profiles[2].id; }); }},
        {"a rule of that profile",
         [](Store& s) {
             Rule rule = s.profile().rules[1];
             rule.enabled = true;
             s.update(rule);
         }},
        {"profiles reordered",
         [](Store& s) { s.modify([](Configuration& c) { std::swap(c.profiles[1], c.profiles[3]); }); }},
        {"a rule of a profile that moved",
         [](Store& s) {
             s.modify([](Configuration& c) { c.profiles[1].rules[0].name = "moved and renamed"; });
         }},
        {"a profile deleted",
         [](Store& s) { s.modify([](Configuration& c) { c.profiles.erase(c.profiles.begin() + 1); }); }},
        {"a setting", [](Store& s) { s.modify([](Configuration& c) { c.settings.volumeStep = 2.5; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Comparing with the state before shows that the case did change something. A case without
        // effect would otherwise pass on the file of the previous one.
        const Configuration before = store.config();
        c.make(store);
        store.flush();
        EXPECT_NE(store.config(), before);
        EXPECT_EQ(ConfigFile::read(home.file()), store.config());
    }
}

TEST_F(StoreTest, AddAppendsADisabledRuleAndReturnsItsId) {
    Store store(panels);
    // Three rules are there already, so the new one has to appear at index 3, after them.
    store.modify([&](Configuration& c) {
        for (const char* name : {"a", "b", "c"}) {
            c.profiles[0].rules.push_back(ruleNamed(name));
        }
    });

    const Uuid id = store.add();

    const auto rules = store.profile().rules;
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[3].id, id);
    EXPECT_EQ(rules[3].name, "New rule");
    EXPECT_FALSE(rules[3].enabled);
    EXPECT_FALSE(rules[3].trigger);
    EXPECT_EQ(rules[3].action, Action::inputToggle);
}

TEST_F(StoreTest, StarterAddsSixDisabledRulesInOrder) {
    Store store(panels);

    store.starter();
    store.flush();

    // The rules are read back from the file, so this also shows that names with Korean letters, an
    // arrow and a minus sign survive the save.
    const auto rules = ConfigFile::read(home.file()).profiles[0].rules;
    ASSERT_EQ(rules.size(), 6u);
    const std::pair<Action, std::string> expected[] = {
        {Action::inputToggle, "Right Alt → 한/영"},
        {Action::brightnessUp, "External brightness +"},
        {Action::brightnessDown, "External brightness −"},
        {Action::screenshotArea, "Area to clipboard"},
        {Action::volumeUp, "Fine volume +"},
        {Action::volumeDown, "Fine volume −"},
    };
    // The size was asserted above, so i stays within the six entries of expected.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].action, expected[i].first);
        EXPECT_EQ(rules[i].name, expected[i].second);
        EXPECT_FALSE(rules[i].enabled);
        // The first rule alone comes with a trigger. The others have none until the user records a
        // key, as the notice tells them to.
        EXPECT_EQ(rules[i].trigger.has_value(), i == 0);
    }
    EXPECT_EQ(rules[0].trigger, Trigger(Trigger::Kind::rightOption, 61, 0));
    EXPECT_EQ(store.notice(), "Starter rules added, disabled. Record each key, then enable.");
}

// A second press, or one after some starter rules were changed or deleted, adds only what is missing.
TEST_F(StoreTest, StarterAddsOnlyTheRulesTheProfileLacks) {
    Store store(panels);
    store.starter();
    // This is a copy of the list, put back as a whole by modify. The first rule gets another
    // trigger and is switched on, and erasing index 4 leaves five rules.
    std::vector<Rule> rules = store.profile().rules;
    rules[0].trigger = Trigger(Trigger::Kind::key, 96, 0);
    rules[0].enabled = true;
    rules.erase(rules.begin() + 4);  // "Fine volume +"
    store.modify([&](Configuration& config) { config.profiles[0].rules = rules; });

    // The missing rule comes back at the end of the list, not at its old index 4. The altered
    // first rule still counts as present, so its trigger and enabled state must not decide whether
    // it is missing.
    store.starter();
    rules = store.profile().rules;
    ASSERT_EQ(rules.size(), 6u);
    EXPECT_EQ(rules.back().name, "Fine volume +");
    EXPECT_EQ(rules.back().action, Action::volumeUp);
    EXPECT_TRUE(rules[0].enabled) << "the kept rule is left as it is";

    store.starter();
    EXPECT_EQ(store.profile().rules.size(), 6u);
    EXPECT_EQ(store.notice(), "The recommended rules are already in this profile.");
}

TEST_F(StoreTest, ExportWritesTheWholeConfigurationOrReportsWhyNot) {
    Store store(panels);
    store.starter();
    store.setNotice("before");
    const auto target = home.root() / "export.json";

    // No answer is queued yet, which the fake panel treats as cancelled. The proposed name is
    // recorded nevertheless.
    store.exportProfile();
    EXPECT_EQ(panels.proposedNames, std::vector<std::string>{"Corvantis-profiles.json"});
    EXPECT_EQ(store.notice(), "before") << "a cancelled panel changes nothing";

    panels.saveAnswers.push_back(target);
    store.exportProfile();
    EXPECT_EQ(ConfigFile::read(target), store.config());
    EXPECT_EQ(store.notice(), "Profiles exported to " + QString::fromStdString(target.string()) + ".");
    EXPECT_EQ(store.noticeKind(), Notice::Kind::success);

    // The folder "missing" does not exist, so the write fails. The "Save failed" prefix belongs to
    // the store's own file and must not appear for an export.
    panels.saveAnswers.push_back(home.root() / "missing" / "export.json");
    store.exportProfile();
    EXPECT_FALSE(store.notice().startsWith("Profiles exported"));
    EXPECT_FALSE(store.notice().isEmpty());
    EXPECT_FALSE(store.notice().startsWith("Save failed")) << "the description stands alone";
    EXPECT_EQ(store.noticeKind(), Notice::Kind::failure);
}

TEST_F(StoreTest, ImportAddsFreshDisabledCopiesUpToOneHundredProfiles) {
    Store store(panels);
    // With 98 profiles present, a file of three would make 101 and is refused as a whole, while a
    // file of two reaches exactly 100 and is accepted.
    store.setConfig(withProfiles(98));
    const Uuid selected = store.config().selectedProfile;
    Configuration file = withProfiles(2);
    Rule enabled = ruleNamed("on");
    enabled.enabled = true;
    enabled.trigger = Trigger(Trigger::Kind::key, 96, 0);
    file.profiles[1].rules.push_back(enabled);
    // An import takes profiles and not settings: this 7 must not reach the store, which keeps its
    // own step of 1.0.
    file.settings.volumeStep = 7;
    const auto two = home.root() / "two.json";
    // The same object serves both files: it is written with two profiles here and gets its third
    // one afterwards.
    ConfigFile::write(file, two);
    file.profiles.emplace_back("Third");
    const auto three = home.root() / "three.json";
    ConfigFile::write(file, three);

    // Answers are used from the front, so the refused file comes first and the second import shows
    // that the refusal left nothing behind.
    panels.openAnswers = {three, two};
    store.importProfile();
    EXPECT_EQ(store.notice(), "Import rejected: " + QString::fromUtf8(ConfigError::invalid().what()));
    EXPECT_EQ(store.config().profiles.size(), 98u);

    store.importProfile();
    EXPECT_EQ(store.notice(), "Profiles imported with rules disabled. Review before enabling.");
    store.flush();
    // The reference is bound to a member of the configuration that read returns, which keeps that
    // whole temporary alive to the end of the test.
    const auto& profiles = ConfigFile::read(home.file()).profiles;
    ASSERT_EQ(profiles.size(), 100u);
    EXPECT_EQ(profiles[98].name, "Everyday (imported)");
    EXPECT_EQ(profiles[99].name, "Profile 1 (imported)");
    // Profile and rule get new ids so that they cannot clash with existing ones. The trigger is
    // kept, but the rule arrives switched off although it was on in the file.
    EXPECT_NE(profiles[99].id, file.profiles[1].id);
    ASSERT_EQ(profiles[99].rules.size(), 1u);
    EXPECT_NE(profiles[99].rules[0].id, enabled.id);
    EXPECT_FALSE(profiles[99].rules[0].enabled);
    EXPECT_EQ(profiles[99].rules[0].trigger, enabled.trigger);
    EXPECT_EQ(store.config().selectedProfile, selected);
    EXPECT_EQ(store.config().settings.volumeStep, 1.0);
}

TEST_F(StoreTest, ImportingTwiceGivesDistinctIdsEachTime) {
    Store store(panels);
    Configuration file;
    file.profiles[0].rules.push_back(ruleNamed("r"));
    const auto path = home.root() / "one.json";
    ConfigFile::write(file, path);

    panels.openAnswers = {path, path};
    store.importProfile();
    store.importProfile();

    const auto& profiles = store.config().profiles;
    ASSERT_EQ(profiles.size(), 3u);
    // The set starts with the two ids of the file, and each import should add two new ones: 2 + 2
    // + 2 = 6. A single reused id would make the set smaller.
    std::set<Uuid> ids{file.profiles[0].id, file.profiles[0].rules[0].id};
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(profiles[i].name, "Everyday (imported)");
        ids.insert(profiles[i].id);
        ids.insert(profiles[i].rules[0].id);
    }
    EXPECT_EQ(ids.size(), 6u);
}

TEST_F(StoreTest, ImportRejectsUnreadableFilesNamingTheReason) {
    Store store(panels);
    const auto broken = home.root() / "broken.json";
    spit(broken, R"({"version": 1, "profiles": "none"})");
    const auto newer = home.root() / "newer.json";
    spit(newer, versionTwoDocument);

    // The first file has the wrong type for "profiles", the second is well-formed but of a newer
    // version. The nullopt stands for a cancelled panel, which must leave notice and profiles
    // alone.
    panels.openAnswers = {broken, newer, std::nullopt};
    store.importProfile();
    EXPECT_TRUE(store.notice().startsWith("Import rejected: ")) << store.notice().toStdString();
    EXPECT_GT(store.notice().size(), QString("Import rejected: ").size());
    store.importProfile();
    EXPECT_EQ(store.notice(), "Import rejected: " + QString::fromUtf8(ConfigError::invalid().what()));
    store.setNotice("unchanged");
    store.importProfile();
    EXPECT_EQ(store.notice(), "unchanged");
    EXPECT_EQ(store.config().profiles.size(), 1u);
}

TEST_F(StoreTest, ImportOfAnOversizedFileNamesTheLimitItCrossed) {
    Store store(panels);
    const auto longName = home.root() / "long-name.json";
    spit(longName, R"({"version": 1, "profiles": [{"name": ")" + std::string(100000, 'x') + R"("}]})");
    const auto huge = home.root() / "huge.json";
    // This is one byte more than allowed, and just spaces, so the size has to be named as the
    // reason and not the missing document.
    spit(huge, std::string(DocumentLimits::forImport().maxBytes + 1, ' '));

    panels.openAnswers = {longName, huge};
    store.importProfile();
    EXPECT_TRUE(store.notice().startsWith("Import rejected: a name or text in it is longer than"))
        << store.notice().toStdString();
    store.importProfile();
    EXPECT_TRUE(store.notice().startsWith("Import rejected: the file is larger than"))
        << store.notice().toStdString();
    EXPECT_EQ(store.config().profiles.size(), 1u);
}

// Nothing the user may have put at the path makes the start wait: a FIFO is neither read nor replaced.
TEST_F(StoreTest, AFifoInThePlaceOfTheFileNeitherHangsNorIsReplaced) {
    std::filesystem::create_directories(home.folder());
    ASSERT_EQ(::mkfifo(home.file().c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until something opens it for writing, which
    // nothing here does. A plain open in the constructor would therefore never return.
    Store store(panels);
    EXPECT_TRUE(store.notice().startsWith("Settings unavailable: ")) << store.notice().toStdString();
    store.add();
    EXPECT_TRUE(store.notice().startsWith("Save failed: ")) << store.notice().toStdString();
    EXPECT_EQ(std::filesystem::status(home.file()).type(), std::filesystem::file_type::fifo);
}

// What the file at the path is, and what the store then does with it and says.
TEST_F(StoreTest, EachKindOfFileGetsItsOwnSoundBehaviour) {
    namespace fs = std::filesystem;
    const std::string valid = [] {
        Configuration config;
        config.profiles[0].name = "Kept";
        return ConfigJson::encode(config);
    }();
    struct Case {
        const char* name;
        std::function<void(const ScratchHome&)> prepare;
        std::function<void(Store&, const ScratchHome&)> check;
    };
    // Each case prepares the path before a Store exists and then checks what the Store made of it.
    const std::vector<Case> cases{
        {"a dangling link has nothing to keep: it is written through",
         [](const ScratchHome& home) {
             fs::create_directories(home.folder() / "dotfiles");
             fs::create_symlink("dotfiles/profiles.json", home.file());
         },
         [](Store& store, const ScratchHome& home) {
             EXPECT_EQ(store.notice(), Store::readyNotice);
             store.add();
             store.flush();
             EXPECT_EQ(store.notice(), Store::readyNotice);
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.file())));
             EXPECT_EQ(ConfigFile::read(home.folder() / "dotfiles" / "profiles.json"), store.config());
         }},
        {"the copy of an unreadable private file is private too",
         [](const ScratchHome& home) {
             spit(home.file(), "{broken");
             fs::permissions(home.file(), fs::perms::owner_read | fs::perms::owner_write);
         },
         [](Store& store, const ScratchHome& home) {
             const QString notice = store.notice();
             // The copy's name is cut from the notice, from this prefix to the end of ".json"; the
             // + 5 below takes in the extension itself.
             const auto at = notice.indexOf("profiles-unreadable-");
             ASSERT_GE(at, 0) << notice.toStdString();
             const auto copy =
                 home.folder() / notice.mid(at, notice.indexOf(".json", at) + 5 - at).toStdString();
             EXPECT_EQ(slurp(copy), "{broken");
             EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"a read-only file is left alone, and the notice says so",
         [&](const ScratchHome& home) {
             spit(home.file(), valid);
             fs::permissions(home.file(),
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         [&](Store& store, const ScratchHome& home) {
             // No change has been made yet: the write that follows loading is already enough to
             // meet the read-only file and be reported.
             store.flush();
             EXPECT_EQ(store.profile().name, "Kept");
             EXPECT_EQ(store.notice().toStdString(),
                       "Save failed: " + home.file().string() + " is read-only and was left as it is");
             store.add();
             store.flush();
             EXPECT_EQ(slurp(home.file()), valid);
         }},
        {"a save that fails stops being reported once one succeeds", [](const ScratchHome&) {},
         [](Store& store, const ScratchHome& home) {
             store.add();
             store.flush();
             // One rule is saved at this point. With a file in the folder's place the second save
             // fails, and after the folder is back the third writes all three rules, including the
             // one that could not be saved.
             fs::rename(home.folder(), home.root() / "away");
             spit(home.folder(), "not a folder");
             store.add();
             store.flush();
             EXPECT_TRUE(store.notice().startsWith("Save failed: ")) << store.notice().toStdString();
             // The file has to go first, since a directory cannot be renamed over a regular file.
             fs::remove(home.folder());
             fs::rename(home.root() / "away", home.folder());
             store.add();
             store.flush();
             EXPECT_EQ(store.notice(), Store::savedNotice);
             EXPECT_EQ(ConfigFile::read(home.file()).profiles[0].rules.size(), 3u);
             store.setNotice("Input source switched");
             store.add();
             store.flush();
             EXPECT_EQ(store.notice(), "Input source switched") << "only the store's own failure is replaced";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Store is given no path, so this home has to exist and be prepared before the Store is
        // constructed. Declared first, it is also destroyed last.
        const ScratchHome caseHome;
        c.prepare(caseHome);
        Store store(panels);
        c.check(store, caseHome);
    }
}

TEST_F(StoreTest, StaleTemporariesOfInterruptedSavesAreRemovedAtStart) {
    // The hidden name with a uuid between the file's name and ".tmp" marks it as a leftover of a
    // save. Constructing the Store must be enough to remove it, without a change or a flush.
    const auto stale = home.folder() / (".profiles.json." + Uuid::random().toString() + ".tmp");
    std::filesystem::create_directories(home.folder());
    spit(stale, "{half a sa");
    Store store(panels);
    EXPECT_FALSE(std::filesystem::exists(stale));
}

}  // namespace
}  // namespace corvantis
