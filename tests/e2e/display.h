#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

namespace fh::test {

// Gives each test program an X server of its own (Xvfb, 1920x1080): window tests running side
// by side never see each other's windows or take each other's focus.
class XDisplay final : public ::testing::Environment {
  public:
    void SetUp() override;
    void TearDown() override;

  private:
    pid_t server_ = -1;
};

}  // namespace fh::test
