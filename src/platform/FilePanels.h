#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvantis {

// Modal choice of a file to write or read; JSON files only. Empty when the user cancels.
class FilePanels {
  public:
    virtual ~FilePanels() = default;

    virtual std::optional<std::filesystem::path> chooseSaveFile(const std::string& proposedName) = 0;
    virtual std::optional<std::filesystem::path> chooseOpenFile() = 0;
};

}  // namespace corvantis
