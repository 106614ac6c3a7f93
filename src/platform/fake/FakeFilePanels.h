#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FilePanels.h"

namespace corvantis {

// Answers the save and open panels from queues a test fills; an empty queue answers "cancel".
class FakeFilePanels : public FilePanels {
  public:
    std::optional<std::filesystem::path> chooseSaveFile(const std::string& proposedName) override;
    std::optional<std::filesystem::path> chooseOpenFile() override;

    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::vector<std::string> proposedNames;
    int openPanelsShown = 0;
};

}  // namespace corvantis
