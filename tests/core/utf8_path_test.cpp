#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "support/sandbox.h"

namespace fh {
namespace {

// Names from the user's text reach the file system unchanged, and come back the same.
TEST(Utf8Path, NamesRoundTripAndReachTheFileSystem) {
    const std::string names[] = {"plain", "Çağrı Öztürk", "東京 トラック", "a b&c^(d)%e%"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto path = utf8_path(name);
        EXPECT_TRUE(path.u8string() == std::u8string(name.begin(), name.end()));
        EXPECT_EQ(path_utf8(path), name);

        test::Sandbox sandbox;
        auto folder = sandbox.root() / path;
        test::Sandbox::write(folder / utf8_path(name + ".txt"), name);
        EXPECT_EQ(read_text_file(utf8_path(path_utf8(folder)) / utf8_path(name + ".txt")), name);
        bool listed = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            listed = listed || path_utf8(entry.path().filename()) == name + ".txt";
        }
        EXPECT_TRUE(listed);
    }
}

}  // namespace
}  // namespace fh
