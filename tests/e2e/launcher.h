#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/webdriver.h"
#include "support/sandbox.h"

namespace fh::test {

// A sandboxed profile with a stand-in xdg-open on PATH that records what it was given, and
// a WebDriver that starts the real launcher in it.
class LauncherTest : public ::testing::Test {
  protected:
    LauncherTest();

    // Starts the driver with the environment as it is now; call after changing it.
    WebDriver& driver();
    // The URLs the stand-in xdg-open got, once `count` have arrived (or the time is up).
    std::vector<std::string> opened(std::size_t count);
    // Runs a command line and answers its standard output.
    static std::string output_of(const std::string& command);

    Sandbox sandbox;

  private:
    std::optional<WebDriver> driver_;
};

}  // namespace fh::test
