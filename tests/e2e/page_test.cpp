// The embedded page: served from the asset table with the host's policy, and local storage
// kept across runs in the web view's own profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/config.h"
#include "e2e/launcher.h"

namespace fh::test {
namespace {

using Page = LauncherTest;

std::string expected_policy() {
    std::string origin = build_config().site_url;
    std::string host = origin.substr(origin.find("://") + 3);
    return "default-src 'self'; img-src 'self' data: " + origin + " https://*." + host +
           "; style-src 'self' 'unsafe-inline'; font-src 'self'; connect-src 'self' " + origin;
}

TEST_F(Page, IsServedFromTheAssetTableWithTheHostPolicy) {
    Session session(driver());
    EXPECT_EQ(session.run("location.href").at("ok"), "fernhaulers://app/index.html");

    auto page = session.run(R"js(fetch("/index.html").then(async (r) => ({
        status: r.status, type: r.headers.get("content-type"),
        policy: r.headers.get("content-security-policy"), text: await r.text() })))js");
    auto built = Sandbox::read(std::filesystem::path(FH_BINARY_DIR) / "ui-dist/index.html");
    EXPECT_EQ(page.at("ok")["status"], 200);
    EXPECT_EQ(page.at("ok")["type"], "text/html; charset=utf-8");
    EXPECT_EQ(page.at("ok")["policy"], expected_policy());
    EXPECT_EQ(page.at("ok")["text"], built);

    auto files = session.run(R"js(Promise.all(["/icon.png", "/", "/assets/missing.js",
        "/index.html/"].map((path) => fetch(path).then(async (r) => [path, r.status,
        r.headers.get("content-type"), (await r.arrayBuffer()).byteLength,
        r.headers.get("content-security-policy")]))))js");
    auto icon_size =
        std::filesystem::file_size(std::filesystem::path(FH_BINARY_DIR) / "ui-dist/icon.png");
    nlohmann::json expected = {
        {"/icon.png", 200, "image/png", icon_size, nullptr},
        {"/", 200, "text/html; charset=utf-8", built.size(), expected_policy()},
        {"/assets/missing.js", 404, "text/plain; charset=utf-8", 10, nullptr},
        {"/index.html/", 404, "text/plain; charset=utf-8", 10, nullptr},
    };
    EXPECT_EQ(files.at("ok"), expected);

    // The host's policy is in force, not only sent: it reports its own violation. The picture
    // is on a loopback port outside the policy where nothing listens, so even a policy that
    // let it through would send nothing off the machine.
    auto violations = session.run(R"js(new Promise((resolve) => {
        const seen = [];
        document.addEventListener("securitypolicyviolation",
          (e) => seen.push([e.violatedDirective, e.originalPolicy]));
        const image = new Image();
        image.src = "https://127.0.0.1:9/picture.png";
        document.body.appendChild(image);
        setTimeout(() => { image.remove(); resolve(seen); }, 300);
      }))js");
    EXPECT_NE(std::find(violations.at("ok").begin(), violations.at("ok").end(),
                        nlohmann::json{"img-src", expected_policy()}),
              violations.at("ok").end())
        << violations.dump();
}

TEST_F(Page, LocalStorageSurvivesARestartAndLivesOutsideTheDataFolder) {
    {
        Session first(driver());
        EXPECT_EQ(first.run("localStorage.getItem('fh-e2e')").at("ok"), nullptr);
        first.run("localStorage.setItem('fh-e2e', 'kept across runs')");
    }
    EXPECT_TRUE(driver().launched().empty()) << "the first launcher is still running";
    Session second(driver());
    EXPECT_EQ(second.run("localStorage.getItem('fh-e2e')").at("ok"), "kept across runs");
    EXPECT_TRUE(std::filesystem::exists(sandbox.home() / ".local/share/com.fernhaulers.launcher"));
    // The data folder holds only what commands wrote there (the page's own calls may write),
    // nothing of the web view's.
    if (std::filesystem::exists(sandbox.data())) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.data())) {
            auto name = entry.path().filename().string();
            EXPECT_TRUE(name == "launcher.json" || name == "logs" || name == "launcher-ui.log")
                << entry.path();
        }
    }
}

}  // namespace
}  // namespace fh::test
