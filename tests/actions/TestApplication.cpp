#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {

// Queued results and child processes need an application object and its event loop.
class TestApplication : public ::testing::Environment {
  public:
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[13] = "actions_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new TestApplication);

}  // namespace
