/*
 * Builds the Linux service bundle with an application object already in place and checks that its
 * listed members are filled, while the file panel member must still be empty when the factory
 * returns.
 */
#include <gtest/gtest.h>

#include "LinuxPlatform.h"
#include "TapFakes.h"

namespace corvantis {
namespace {

TEST(LinuxPlatform, FillsEveryServiceButTheFilePanels) {
    testing::ensureApplication();
    const auto platform = makeLinuxPlatform();
    EXPECT_TRUE(platform->tap);
    EXPECT_TRUE(platform->localMonitor);
    EXPECT_TRUE(platform->permissions);
    EXPECT_TRUE(platform->poster);
    EXPECT_TRUE(platform->shortcuts);
    EXPECT_TRUE(platform->audio);
    EXPECT_TRUE(platform->inputSources);
    EXPECT_TRUE(platform->loginItems);
    EXPECT_TRUE(platform->workspace);
    EXPECT_TRUE(platform->tools);
    EXPECT_FALSE(platform->filePanels) << "the interface supplies it";
}

}  // namespace
}  // namespace corvantis
