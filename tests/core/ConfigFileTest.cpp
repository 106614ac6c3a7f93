#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "ConfigError.h"
#include "ConfigFile.h"
#include "ConfigJson.h"
#include "Fixtures.h"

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
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    fs::path file() const { return dir_ / "profiles.json"; }

    void put(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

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

TEST_F(ConfigFileTest, readDoesNotHangOnAFifo) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_THROW(ConfigFile::read(file()), FileError);
}

TEST_F(ConfigFileTest, failedValidationWritesNothing) {
    put("old");
    Configuration config;
    config.selectedProfile = Uuid::random();
    EXPECT_THROW(ConfigFile::write(config, file()), ConfigError);
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, textThatIsNotUtf8CannotBeWrittenAndKeepsTheOldFile) {
    put("old");
    Configuration config;
    config.profiles[0].name = "Caf\xE9";
    EXPECT_THROW(ConfigFile::write(config, file()), corvantis::EncodingError);
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"profiles.json"});
}

TEST_F(ConfigFileTest, missingDirectoryIsAnErrorAndNothingIsCreated) {
    const fs::path missing = dir_ / "Corvantis";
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
    put(std::string(100000, 'x'));
    Configuration config;
    ConfigFile::write(config, file());
    EXPECT_EQ(readBytes(file()), corvantis::ConfigJson::encode(config));
}

}  // namespace
