#include "updates/client_package.h"

#include <gtest/gtest.h>

#include "core/sha256.h"
#include "support/sandbox.h"

namespace fh {
namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> paths(const std::vector<ManifestFile>& files) {
    std::vector<std::string> out;
    for (const auto& file : files)
        out.push_back(file.path);
    return out;
}

TEST(NeededFiles, DigestAloneDecidesInManifestOrder) {
    test::Sandbox sandbox;
    auto client = sandbox.data() / "client";
    std::string big(300 * 1024 + 7, 'x');  // several pieces
    test::Sandbox::write(client / "packages/base.dat", big);
    test::Sandbox::write(client / "same.bin", "same");
    test::Sandbox::write(client / "old.bin", "old");
    std::filesystem::create_directories(client / "folder.bin");
    std::vector<ManifestFile> files = {
        {"packages\\base.dat", "u", 1, upper(sha256_hex(big))},  // size plays no part
        {"missing.bin", "u", 4, sha256_hex("")},
        {"old.bin", "u", 3, sha256_hex("new")},
        {"folder.bin", "u", 0, sha256_hex("")},  // cannot be read as a file
        {"same.bin", "u", 4, sha256_hex("same")},
        {"same.bin", "u", 4, sha256_hex("same").substr(1)},
        {"packages/base.dat", "u", 1, sha256_hex(big)},
    };
    EXPECT_EQ(paths(needed_files(files)),
              (std::vector<std::string>{"missing.bin", "old.bin", "folder.bin", "same.bin"}));
    EXPECT_EQ(needed_files(files)[3].sha256, files[5].sha256);
}

TEST(NeededFiles, NoDataFolderMeansEverything) {
    test::Sandbox sandbox;
    sandbox.set_env("HOME", std::nullopt);
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    std::vector<ManifestFile> files = {{"a", "u", 0, sha256_hex("")}, {"b", "u", 0, ""}};
    EXPECT_EQ(paths(needed_files(files)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(needed_files({}).empty());
}

}  // namespace
}  // namespace fh
