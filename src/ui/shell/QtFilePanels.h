#pragma once

#include "FilePanels.h"

namespace corvantis {

// The desktop's file dialogs for export and import, JSON files only.
class QtFilePanels : public FilePanels {
  public:
    std::optional<std::filesystem::path> chooseSaveFile(const std::string& proposedName) override;
    std::optional<std::filesystem::path> chooseOpenFile() override;
};

}  // namespace corvantis
