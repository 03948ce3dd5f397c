#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/credentials.h"

namespace fh::test {

// For suites that use the token store (name them Keyring… so ctest runs them one at a time).
// They need the throw-away Secret Service of tests/support/with-keyring.sh, never the user's
// own; each test starts and ends with no token stored.
class KeyringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("FH_TEST_KEYRING") == nullptr) {
            GTEST_SKIP() << "no test keyring: run under tests/support/with-keyring.sh "
                            "(./x test does), which starts a throw-away Secret Service";
        }
        platform::delete_token();
    }
    void TearDown() override {
        if (std::getenv("FH_TEST_KEYRING") != nullptr) platform::delete_token();
    }
};

}  // namespace fh::test
