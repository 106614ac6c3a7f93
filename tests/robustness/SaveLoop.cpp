// save_loop FILE          starts a store on FILE and changes the configuration without end, each change
//                         saved as the program saves it; prints "saving" once the first change is made.
// save_loop --check FILE  prints "valid" or "corrupt: <reason>" for FILE (a missing file is valid),
//                         then starts a store on it and prints how many temporary files remain beside it.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ConfigFile.h"
#include "FakeFilePanels.h"
#include "Store.h"

namespace {

using corvantis::Configuration;
using corvantis::Store;

std::size_t temporariesBeside(const std::filesystem::path& file) {
    std::size_t count = 0;
    const std::string prefix = "." + file.filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp"))
            ++count;
    }
    return count;
}

int check(const std::filesystem::path& file) {
    if (std::filesystem::exists(file)) {
        try {
            corvantis::ConfigFile::read(file);
            std::printf("valid\n");
        } catch (const std::exception& error) {
            std::printf("corrupt: %s\n", error.what());
        }
    } else {
        std::printf("valid\n");
    }
    std::printf("leftovers before start: %zu\n", temporariesBeside(file));
    corvantis::FakeFilePanels panels;
    { Store store(panels, file); }
    std::printf("leftovers after start: %zu\n", temporariesBeside(file));
    return 0;
}

int saveForever(const std::filesystem::path& file) {
    corvantis::FakeFilePanels panels;
    Store store(panels, file);
    for (unsigned long round = 0;; ++round) {
        store.modify([round](Configuration& c) {
            // Sizes vary so that a torn write would show as a broken document.
            c.profiles[0].rules.resize(round % 40);
            c.profiles[0].name = "Round " + std::to_string(round);
        });
        if (round == 0) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return check(argv[2]);
    if (argc == 2)
        return saveForever(argv[1]);
    std::fprintf(stderr, "usage: save_loop [--check] FILE\n");
    return 2;
}
