#include "shell/assets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/sandbox.h"

namespace fh::shell {
namespace {

namespace fs = std::filesystem;

const fs::path built_page = fs::path(FH_BINARY_DIR) / "ui-dist";

TEST(Assets, HoldEveryFileOfTheBuiltPageByteForByte) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(built_page)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::string path = "/";
        path += fs::relative(entry.path(), built_page).generic_string();
        const Asset* asset = find_asset(path);
        ASSERT_NE(asset, nullptr) << path;
        EXPECT_LT(asset->brotli.size(), entry.file_size() + 64) << path;
        auto bytes = unpack(*asset);
        ASSERT_TRUE(bytes) << bytes.error();
        EXPECT_EQ(*bytes, test::Sandbox::read(entry.path())) << path;
    }
    EXPECT_EQ(assets().size(), files);
    EXPECT_TRUE(std::is_sorted(assets().begin(), assets().end(),
                               [](const Asset& a, const Asset& b) { return a.path < b.path; }));
}

TEST(Assets, LookUpExactPathsOnly) {
    ASSERT_NE(find_asset("/index.html"), nullptr);
    EXPECT_EQ(find_asset("/"), find_asset("/index.html"));
    for (const char* path : {"", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML",
                             "/assets", "/assets/", "//index.html", "/../index.html"}) {
        EXPECT_EQ(find_asset(path), nullptr) << path;
    }
}

TEST(Assets, DamagedDataIsAFailure) {
    Asset damaged{"/broken.js", "\x1b\x03\x00\xf8\xff\xff"};
    auto bytes = unpack(damaged);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), "the embedded file /broken.js is damaged");
}

// The page is asked for every time; the rest may be reused, and with it the picture decoded
// from it, rather than fetched and decoded again on every visit of a view.
TEST(CacheControl, ThePageAlwaysAskedForTheRestReused) {
    EXPECT_EQ(cache_control("/index.html"), "no-cache");
    EXPECT_EQ(cache_control("/assets/index-BKOuMIA8.js"), "max-age=31536000, immutable");
    EXPECT_EQ(cache_control("/assets/inter-latin-wght-normal-a1.woff2"),
              "max-age=31536000, immutable");
    EXPECT_EQ(cache_control("/pilot.webp"), "max-age=86400");
    EXPECT_EQ(cache_control("/icon.png"), "max-age=86400");
}

TEST(ContentType, FollowsTheExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-BKOuMIA8.js", "text/javascript; charset=utf-8"},
        {"/assets/index-x.css", "text/css; charset=utf-8"},
        {"/assets/inter-latin-wght-normal-a1.woff2", "font/woff2"},
        {"/hero.webp", "image/webp"},
        {"/icon.png", "image/png"},
        {"/assets/wordmark-dark-1.svg", "image/svg+xml"},
        {"/HERO.WEBP", "image/webp"},
        {"/data.json", "application/json"},
        {"/photo.jpeg", "image/jpeg"},
        {"/LICENSE", "application/octet-stream"},
        {"/archive.tar.unknown", "application/octet-stream"},
        {"/assets.v2/readme", "application/octet-stream"},
        {"/.js", "text/javascript; charset=utf-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(content_type(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace fh::shell
