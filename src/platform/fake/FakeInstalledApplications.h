#pragma once

#include <functional>
#include <vector>

#include "InstalledApplications.h"

namespace corvantis {

// Installed applications the test lists; loading finishes at once.
class FakeInstalledApplications : public InstalledApplications {
  public:
    void load(std::function<void()> loaded) override {
        ++loadCount;
        if (loaded)
            loaded();
    }
    const std::vector<Entry>& entries() const override { return list; }

    std::vector<Entry> list;
    int loadCount = 0;
};

}  // namespace corvantis
