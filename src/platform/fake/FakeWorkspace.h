#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Workspace.h"

namespace corvantis {

// Records what the program asked the desktop to open.
class FakeWorkspace : public Workspace {
  public:
    bool openPrivacyPane(const std::string& anchor) override {
        privacyPanes.push_back(anchor);
        return hasPrivacyPanes;
    }
    void revealFile(const std::filesystem::path& file, std::function<void(Revealed)> done) override {
        revealed.push_back(file);
        done(revealAnswer);
    }

    // False stands for a desktop without privacy settings, where the caller explains the steps itself.
    bool hasPrivacyPanes = true;
    std::vector<std::string> privacyPanes;
    std::vector<std::filesystem::path> revealed;
    Revealed revealAnswer = Revealed::selected;
};

}  // namespace corvantis
