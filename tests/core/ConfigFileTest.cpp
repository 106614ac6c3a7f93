/*
 * Tests reading, writing, copying and cleaning up the configuration file without a store in
 * between, along with the import limits and the choice of the data folder. The fixture gives each
 * of its tests a new folder with a random name; file() is the path under test, and entries() lists
 * the folder to reveal leftover temporaries. A write that fails is expected to leave both the old
 * bytes and that list as they were. The limits and data folder suites at the end need no files:
 * they work on text in memory and on a lookup function passed in.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "ConfigError.h"
#include "ConfigFile.h"
#include "ConfigJson.h"
#include "DocumentLimits.h"
#include "Fixtures.h"
#include "UserDataFolder.h"

namespace {

namespace fs = std::filesystem;
using corvantis::ConfigError;
using corvantis::Configuration;
using corvantis::DecodingError;
using corvantis::FileError;
using corvantis::Uuid;
using corvantis::test::fixturePath;
using corvantis::test::readBytes;
namespace ConfigFile = corvantis::ConfigFile;

class ConfigFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corvantis-core-" + Uuid::random().toString());
        fs::create_directory(dir_);
    }
    void TearDown() override {
        // A test may have taken away write permission on the folder, and remove_all could not
        // delete its contents without it.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    fs::path file() const { return dir_ / "profiles.json"; }

    // The stream is a temporary, so it is closed and its bytes are written out by the end of the
    // statement.
    void put(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

    // directory_iterator leaves out "." and ".." but does return other names that begin with a
    // dot, so hidden temporaries are seen.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

TEST_F(ConfigFileTest, writesAndReadsBackEqual) {
    for (const Configuration& config : {Configuration(), corvantis::test::richConfiguration()}) {
        ConfigFile::write(config, file());
        EXPECT_EQ(ConfigFile::read(file()), config);
    }
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
    EXPECT_EQ(readBytes(file()).front(), '{');
}

TEST_F(ConfigFileTest, readFailuresKeepTheirKind) {
    // The type of the exception tells the cause: text that is no document gives DecodingError, a
    // document of another version ConfigError, and a path that cannot be read as a file FileError.
    put("{broken");
    EXPECT_THROW(ConfigFile::read(file()), DecodingError);
    put("");
    EXPECT_THROW(ConfigFile::read(file()), DecodingError);
    EXPECT_THROW(ConfigFile::read(fixturePath("version-2.json")), ConfigError);
    EXPECT_THROW(ConfigFile::read(dir_), FileError);
    try {
        ConfigFile::read(dir_ / "missing.json");
        FAIL() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.json"), std::string::npos) << error.what();
    }
}

// The parser would stop at a NUL and take the document before it for the whole file.
TEST_F(ConfigFileTest, bytesAfterTheDocumentMakeItUnreadable) {
    ConfigFile::write(Configuration(), file());
    const std::string document = readBytes(file());
    // The explicit length 9 covers the NUL and the eight letters after it; without it the string
    // would be empty. Whitespace after the document, tried below, is allowed.
    for (const std::string& tail : {std::string(1, '\0'), std::string("\0trailing", 9), std::string(" x")}) {
        put(document + tail);
        EXPECT_THROW(ConfigFile::read(file()), DecodingError) << tail.size();
    }
    put(document + "\n\t ");
    EXPECT_NO_THROW(ConfigFile::read(file()));
}

// A file its owner made read-only is theirs to keep: never silently renamed over.
TEST_F(ConfigFileTest, aReadOnlyFileIsLeftAlone) {
    put("old");
    // Replacing by rename needs permission on the folder and not on the file, so this mode alone
    // would not prevent it. The test runs for root too, whom modes do not stop, so the mode has to
    // be looked at explicitly.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    try {
        ConfigFile::write(Configuration(), file());
        FAIL() << "replaced a read-only file";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), file().string() + " is read-only and was left as it is");
    }
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, readDoesNotHangOnAFifo) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_THROW(ConfigFile::read(file()), FileError);
}

TEST_F(ConfigFileTest, failedValidationWritesNothing) {
    put("old");
    Configuration config;
    // The selection matches no profile, so validation fails. It has to run before the target is
    // touched or a temporary is made.
    config.selectedProfile = Uuid::random();
    EXPECT_THROW(ConfigFile::write(config, file()), ConfigError);
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, textThatIsNotUtf8CannotBeWrittenAndKeepsTheOldFile) {
    put("old");
    Configuration config;
    // The byte E9 opens a three-byte sequence in UTF-8, but the name ends there, so the text
    // cannot be encoded.
    config.profiles[0].name = "Caf\xE9";
    EXPECT_THROW(ConfigFile::write(config, file()), corvantis::EncodingError);
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, missingDirectoryIsAnErrorAndNothingIsCreated) {
    const fs::path missing = dir_ / "Corvantis";
    // write does not create the parent folder; a caller has to do that beforehand.
    EXPECT_THROW(ConfigFile::write(Configuration(), missing / "profiles.json"), FileError);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(entries().empty());
}

TEST_F(ConfigFileTest, failedReplaceLeavesTheTargetAndNoTemporaryFile) {
    // A directory in the file's place: the data is written, but the rename over it fails.
    fs::create_directory(file());
    put("");
    std::ofstream(file() / "keep") << "kept";
    EXPECT_THROW(ConfigFile::write(Configuration(), file()), FileError);
    EXPECT_EQ(readBytes(file() / "keep"), "kept");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, readOnlyDirectoryKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    put("old");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(ConfigFile::write(Configuration(), file()), FileError);
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, replacesAnExistingFileWhole) {
    // The old content is far longer than a default document, so bytes left over from it would show
    // in the comparison.
    put(std::string(100000, 'x'));
    Configuration config;
    ConfigFile::write(config, file());
    EXPECT_EQ(readBytes(file()), corvantis::ConfigJson::encode(config));
}

TEST_F(ConfigFileTest, aLinkIsWrittenThroughToItsTargetEvenWhenDangling) {
    const fs::path dotfiles = dir_ / "dotfiles";
    fs::create_directory(dotfiles);
    // The relative target is resolved from the link's own folder, dir_. Nothing exists there yet,
    // so the first write has to create the target and the second to replace it, both without
    // turning the link into a file.
    fs::create_symlink("dotfiles/profiles.json", file());
    const Configuration first;
    ConfigFile::write(first, file());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(readBytes(dotfiles / "profiles.json"), corvantis::ConfigJson::encode(first));

    const Configuration second = corvantis::test::richConfiguration();
    ConfigFile::write(second, file());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(ConfigFile::read(dotfiles / "profiles.json"), second);
    EXPECT_EQ(entries(), (std::set<std::string>{"dotfiles", "profiles.json"}));
}

TEST_F(ConfigFileTest, theReplacementKeepsTheFilesMode) {
    put("old");
    // A newly created file would take its mode from the umask, so 0600 has to be carried over to
    // the replacement or a private file would become readable to others.
    ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
    ConfigFile::write(Configuration(), file());
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ConfigFileTest, onlyOurOwnStaleTemporariesAreRemoved) {
    const std::string ours = ".profiles.json." + Uuid::random().toString() + ".tmp";
    // These come close but must stay: one has no uuid in the middle, one belongs to another file,
    // and one is the configuration itself.
    const std::set<std::string> others{".profiles.json.not-a-uuid.tmp",
                                       ".other.json." + Uuid::random().toString() + ".tmp", "profiles.json"};
    for (const auto& name : others)
        std::ofstream(dir_ / name) << "x";
    std::ofstream(dir_ / ours) << "x";
    const std::string linked = ".profiles.json." + Uuid::random().toString() + ".tmp";
    // The name fits the pattern, yet the link must stay, so a matching name alone is not enough
    // for removal.
    fs::create_symlink("profiles.json", dir_ / linked);

    EXPECT_EQ(ConfigFile::removeStaleTemporaries(file()), 1u);
    auto expected = others;
    expected.insert(linked);
    EXPECT_EQ(entries(), expected);
}

TEST_F(ConfigFileTest, aVerifiedCopyIsNewAndExact) {
    // The byte FF never occurs in UTF-8, so the copy has to be made from raw bytes and not by way
    // of text.
    const std::string bytes = "{\xff not json";
    ConfigFile::createVerified(bytes, dir_ / "copy.json");
    EXPECT_EQ(readBytes(dir_ / "copy.json"), bytes);
    EXPECT_THROW(ConfigFile::createVerified("other", dir_ / "copy.json"), FileError) << "never replaces";
    EXPECT_EQ(readBytes(dir_ / "copy.json"), bytes);
}

TEST_F(ConfigFileTest, aVerifiedCopyTakesThePermissionsAskedFor) {
    // A fixed umask makes the default permissions predictable: 022 leaves reading by others
    // allowed. It applies to the whole process, so it is put back before the checks.
    const mode_t saved = ::umask(022);
    ConfigFile::createVerified("private", dir_ / "copy.json", fs::perms::owner_read | fs::perms::owner_write);
    ConfigFile::createVerified("plain", dir_ / "plain.json");
    ::umask(saved);
    EXPECT_EQ(fs::status(dir_ / "copy.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir_ / "plain.json").permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(readBytes(dir_ / "copy.json"), "private");
}

TEST_F(ConfigFileTest, aCopyThatCannotBeWrittenWholeLeavesNothingBehind) {
    // A file size limit makes the write fail part-way, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write returns an error instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The text has 20 bytes and the limit is 4, so the file is begun but cannot be finished and
    // must be removed again.
    EXPECT_THROW(ConfigFile::createVerified("more than four bytes", dir_ / "copy.json"), FileError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(entries().empty());
}

TEST_F(ConfigFileTest, limitsStopTheReadAndNameWhatWasCrossed) {
    corvantis::DocumentLimits limits;
    limits.maxBytes = 64;
    // One byte over the limit of 64 set above.
    put(std::string(65, ' '));
    EXPECT_THROW(ConfigFile::read(file(), limits), corvantis::LimitError);

    const auto importLimits = corvantis::DocumentLimits::forImport();
    // The second text is nothing but opening braces, which no parser would accept, so the limit
    // has to be found by scanning the bytes and not from a parsed document.
    const std::pair<std::string, std::string> table[] = {
        {"{\"name\": \"" + std::string(importLimits.maxStringBytes + 1, 'x') + "\"}", "longer than"},
        {std::string(importLimits.maxObjects + 1, '{'), "more rules than"},
    };
    for (const auto& [bytes, reason] : table) {
        try {
            importLimits.check(bytes);
            FAIL() << reason;
        } catch (const corvantis::LimitError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
    try {
        importLimits.checkSize(importLimits.maxBytes + 1);
        FAIL() << "size";
    } catch (const corvantis::LimitError& error) {
        EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
    }
}

// The largest configuration the import limits must let through: every profile full, names and
// application ids at their bounds.
// One full profile is encoded; the whole document is at most a hundred of them.
TEST(DocumentLimits, theLargestValidImportPasses) {
    const auto limits = corvantis::DocumentLimits::forImport();
    Configuration config;
    corvantis::Profile& profile = config.profiles[0];
    profile.name = std::string(limits.maxStringBytes, 'p');
    for (std::size_t r = 0; r < Configuration::maxRulesPerProfile; ++r) {
        corvantis::Rule rule;
        rule.name = std::string(limits.maxStringBytes, 'r');
        rule.action = corvantis::Action::shortcut;
        rule.trigger = corvantis::Trigger(corvantis::Trigger::Kind::key, 122, 0x800000);
        rule.output = corvantis::Trigger(corvantis::Trigger::Kind::key, 8, 0x100000);
        profile.rules.push_back(rule);
    }
    // As many application ids as a profile may hold, each as long as one may be.
    for (std::size_t a = 0; a < Configuration::maxApplicationsPerProfile; ++a) {
        // The division fills one rule after another: were ten allowed per rule, ids 0 to 9 would
        // go to rule 0 and 10 to 19 to rule 1.
        auto& applications = profile.rules[a / Configuration::maxApplicationsPerRule].applications;
        applications.push_back(std::string(Configuration::maxApplicationIdBytes, 'a'));
    }
    // Validating first makes sure that the document measured is one the program accepts.
    const std::string bytes = corvantis::ConfigJson::encode(config.validated());
    EXPECT_NO_THROW(limits.check(bytes));
    // Multiplying counts the document's own frame and settings once per profile, so the estimate
    // is on the high side.
    EXPECT_LE(bytes.size() * Configuration::maxProfiles, limits.maxBytes);
    // Counting braces gives the number of objects because the long texts consist of the letters p,
    // r and a and add none of their own.
    const auto objects = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '{'));
    // The document and its settings are two of them, once.
    EXPECT_LE((objects - 2) * Configuration::maxProfiles + 2, limits.maxObjects);
}

TEST(UserDataFolder, followsTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used as it is; a relative, empty or unset one gives way to HOME
    // with .local/share. A HOME ending in a slash must not lead to a double one.
    const Case table[] = {
        {"/data", "/home/u", "/data"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u/", "/home/u/.local/share"},
        {nullptr, "/", "/.local/share"},
    };
    for (const auto& c : table) {
        // The lookup is passed in, so the cases need not change the environment of the test
        // process.
        const auto folder = corvantis::userDataFolder([&](const char* name) -> const char* {
            return std::string_view(name) == "XDG_DATA_HOME" ? c.dataHome : c.home;
        });
        EXPECT_EQ(folder.string(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
    // Neither set: the user database's home, never "//.local/share".
    const auto fallback = corvantis::userDataFolder([](const char*) -> const char* { return nullptr; });
    EXPECT_FALSE(fallback.string().starts_with("//")) << fallback;
    EXPECT_TRUE(fallback.empty() || fallback.is_absolute()) << fallback;
}

}  // namespace
