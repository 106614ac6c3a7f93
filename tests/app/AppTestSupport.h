#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace corvantis::apptest {

// Points the user's data and config folders into a fresh temporary folder for one test.
class ScratchHome {
  public:
    ScratchHome() {
        qputenv("XDG_DATA_HOME", QByteArray(dir_.filePath("data").toUtf8()));
        qputenv("XDG_CONFIG_HOME", QByteArray(dir_.filePath("config").toUtf8()));
    }
    std::filesystem::path root() const { return dir_.path().toStdString(); }
    std::filesystem::path folder() const { return root() / "data" / "Corvantis"; }
    std::filesystem::path file() const { return folder() / "profiles.json"; }

  private:
    QTemporaryDir dir_;
};

// Queued calls and timers need an application object; one serves every test of the process.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void spit(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace corvantis::apptest
