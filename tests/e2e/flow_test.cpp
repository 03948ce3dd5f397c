// The launcher's whole flow through its real window against the stand-in site: the package
// download, sign-in, a play with the site's starter, the stand-in game's crash and its report;
// and the failures a player meets first: no site, and a manifest whose signature is wrong.
#include "e2e/flow.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "account.h"
#include "core/config.h"
#include "e2e/launcher.h"
#include "site.h"
#include "support/demo_steam.h"
#include "support/eventually.h"
#include "support/test_process.h"
#include "updates/manifest.h"
#include "web/http.h"

namespace fh::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* manifest_path = "/api/client/manifest/stable";

class FlowTest : public LauncherTest {
  protected:
    FlowTest()
        : steam_(copy_game_stand_in(sandbox.root() / "steam/steam"), {}),
          game_(write_demo_steam(sandbox.home(), steam_.pid())) {
        // The stand-in game runs until the test ends it (end_game).
        sandbox.set_env("FH_STAND_IN_GAME_SECONDS", "3600");
        sandbox.set_env("FH_STAND_IN_CRASH", "1");
    }

    // The site where the dev build looks for it: its CA and update key are the build's.
    site::Site& start_site() {
        site::Site::Options options{
            .state = std::filesystem::path(FH_BINARY_DIR) / "site-state",
            .port = 47800,
            .auto_approve = 1s,
            .file_trickle = 1s,  // the download lasts long enough to be seen
            .manifest_delay = 1s,
        };
        auto started = site::Site::start(options);
        if (!started)
            throw std::runtime_error("the stand-in site did not start: " + started.error() +
                                     " (is a demo or another stand-in site running?)");
        site_ = std::move(*started);
        return *site_;
    }

    // Screenshots of one test's phases, kept after the run.
    Flow flow(Session& session) {
        auto info = ::testing::UnitTest::GetInstance()->current_test_info();
        auto folder = std::filesystem::path(FH_ARTIFACTS) / info->name();
        std::filesystem::remove_all(folder);
        return Flow(session, folder, [this](const std::string& phase, const std::string& shown) {
            phases_.push_back(phase);
            std::printf("  %s: %s\n", phase.c_str(), shown.c_str());
            if (reached_) reached_(phase);
        });
    }

    // The site's own manifest answer with its signature, as the launcher gets it.
    site::Reply real_manifest() {
        auto client = web::Client::make(build_config());
        if (!client) throw std::runtime_error(client.error());
        auto real = client->send({.url = client->site_url(manifest_path)});
        if (!real) throw std::runtime_error(real.error().text);
        const auto* signature = real->head.first("X-FH-Signature");
        if (!signature) throw std::runtime_error("the site's manifest has no signature");
        site::Reply reply = site::Reply::json(nlohmann::json::parse(real->body));
        reply.body = real->body;
        reply.headers.emplace_back("X-FH-Signature", *signature);
        return reply;
    }

    // Ends the stand-in game the starter started, through the pid in its session file: it
    // then leaves its crash evidence, as a crashed game does.
    void end_game() {
        for (const auto& entry :
             std::filesystem::directory_iterator(sandbox.data() / "logs/crashes")) {
            if (!entry.path().filename().string().starts_with("session-")) continue;
            auto pid = nlohmann::json::parse(Sandbox::read(entry.path())).at("pid").get<pid_t>();
            ASSERT_EQ(::kill(pid, SIGTERM), 0) << "the stand-in game " << pid;
            return;
        }
        ADD_FAILURE() << "no session file of the stand-in game";
    }

    std::vector<std::string> installed() const {
        std::vector<std::string> files;
        auto client = sandbox.data() / "client";
        if (!std::filesystem::exists(client)) return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(client)) {
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), client).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // What the site received, when a step went wrong.
    void TearDown() override {
        if (!HasFailure() || !site_) return;
        std::printf("the site received:\n");
        for (const auto& request : site_->requests())
            std::printf("  %s %s\n", request.method.c_str(), request.path.c_str());
    }

    TestProcess steam_;
    std::filesystem::path game_;
    std::unique_ptr<site::Site> site_;
    std::vector<std::string> phases_;
    // Called with each phase the page reached, after its screenshot.
    std::function<void(const std::string&)> reached_;
};

// Each phase lasts until the test has seen it where the test controls its length: the
// manifest is held back until "checking" was seen and the game runs until "game running" was.
TEST_F(FlowTest, EveryPhaseFromCheckToTheReportOnTheSite) {
    auto& site = start_site();
    auto checked = std::make_shared<std::atomic<bool>>(false);
    site::Reply manifest = real_manifest();
    manifest.hold = [checked] { return checked->load(); };
    site.script("GET", manifest_path, manifest, site::Repeat::sticky);
    reached_ = [this, checked](const std::string& phase) {
        if (phase == "checking") *checked = true;
        if (phase == "game running") end_game();
    };
    Session session(driver());
    auto steps = flow(session);
    steps.all();
    EXPECT_EQ(phases_, (std::vector<std::string>{"checking", "package download", "ready",
                                                 "signed in", "play", "game running", "game ended",
                                                 "crash dialog", "report sent"}));

    // The package came from the site and is in place, its starter among it.
    EXPECT_EQ(installed(), (std::vector<std::string>{"Fernhaulers.exe", "Fernhaulers_Client.dll",
                                                     "packages/base.dat", "packages/maps.dat",
                                                     "packages/vehicles.dat", "version.txt"}));

    // One ticket, asked for by the signed-in player.
    auto tickets = site.requests("POST", "/api/v1/launcher/ticket");
    ASSERT_EQ(tickets.size(), 1u);
    ASSERT_TRUE(tickets[0].bearer());
    EXPECT_TRUE(site.accounts().valid(*tickets[0].bearer()));

    // Each package file fetched once.
    std::size_t files = 0;
    for (const auto& request : site.requests())
        files += request.path.starts_with("/files/client/") ? 1 : 0;
    EXPECT_EQ(files, 5u);

    // The starter got the player's name and the chosen server's address: its game logged them.
    auto log = Sandbox::read(sandbox.data() / "logs/client.log");
    EXPECT_TRUE(std::regex_search(log, std::regex("Deniz Aydın joins 127\\.[0-9.]+:[0-9]+\n")))
        << log;

    // The report the dialog sent: its kind, time, exit code, game version and the dump.
    auto uploads = site.requests("POST", "/api/v1/launcher/crash");
    ASSERT_EQ(uploads.size(), 1u);
    const auto& upload = uploads[0];
    ASSERT_TRUE(upload.bearer());
    EXPECT_EQ(*upload.bearer(), *tickets[0].bearer());
    ASSERT_TRUE(upload.part("kind"));
    EXPECT_EQ(upload.part("kind")->content, "game-crash");
    ASSERT_TRUE(upload.part("happened_at"));
    EXPECT_TRUE(upload.part("happened_at")->content.starts_with("@"));
    ASSERT_TRUE(upload.part("exit_code"));
    EXPECT_EQ(upload.part("exit_code")->content, "3221225477");
    ASSERT_TRUE(upload.part("game_version"));
    EXPECT_EQ(upload.part("game_version")->content, "1.53.0.0");
    ASSERT_TRUE(upload.part("dump"));
    EXPECT_EQ(upload.part("dump")->filename, "crash.dmp");
    EXPECT_TRUE(upload.part("dump")->content.starts_with("MDMP")) << upload.part("dump")->content;

    // The site's own page lists it.
    auto client = web::Client::make(build_config());
    ASSERT_TRUE(client);
    auto page = client->send({.url = client->site_url("/crashes")});
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<p>1 received.</p>"), std::string::npos);
}

TEST_F(FlowTest, NoSiteIsAnErrorUntilItComesBack) {
    Session session(driver());
    auto steps = flow(session);
    steps.reach("site unreachable",
                "s.phase === 'error' && s.detail.includes('The website could not be reached.')"
                " && s.button === 'Try again'",
                60s);
    EXPECT_TRUE(installed().empty());

    start_site();
    steps.click(".main-button");
    // A background check may show "ready" for a moment while the update query of the
    // player's check still waits for the manifest; the package download comes after it.
    steps.download();
    steps.reach("recovered", "s.phase === 'ready' && s.button === 'Sign in'", 120s);
    std::string asked;
    for (const auto& request : site_->requests())
        asked += request.method + " " + request.path + "\n";
    EXPECT_FALSE(installed().empty()) << asked;
}

TEST_F(FlowTest, AWrongManifestSignatureInstallsNothing) {
    auto& site = start_site();
    // The real manifest with its signature's first byte changed.
    site::Reply reply = real_manifest();
    std::string& tampered = reply.headers.back().second;
    tampered[0] = tampered[0] == 'A' ? 'B' : 'A';
    site.script("GET", manifest_path, reply, site::Repeat::sticky);

    Session session(driver());
    auto steps = flow(session);
    // The check takes a failed update query for "no update": the page offers Sign in, with
    // no package and no download.
    steps.reach("check without an update", "s.phase === 'ready' && s.button === 'Sign in'", 60s);
    EXPECT_GE(site.requests("GET", manifest_path).size(), 1u);
    // What the launcher answers the page, for the query and for an update asked for anyway.
    EXPECT_EQ(session.invoke("update_status"), (nlohmann::json{{"err", signature_wrong_text}}));
    EXPECT_EQ(session.invoke("apply_update"), (nlohmann::json{{"err", signature_wrong_text}}));
    EXPECT_TRUE(installed().empty());
    EXPECT_FALSE(std::filesystem::exists(sandbox.data() / "client"));
    for (const auto& request : site.requests()) {
        EXPECT_FALSE(request.path.starts_with("/files/")) << request.path;
    }
}

// "Close the launcher when the game starts" hides the window while the launcher watches the
// game, so that the game's end brings it back, here with the crash dialog.
TEST_F(FlowTest, CloseOnLaunchHidesTheWindowUntilTheGameEnds) {
    start_site();
    // As the player left it in Settings.
    Sandbox::write(sandbox.data() / "launcher.json", R"({"closeOnLaunch":true})");
    Session session(driver());
    auto steps = flow(session);
    steps.ready();
    steps.sign_in();
    auto shown = [] {
        return !output_of("xdotool search --onlyvisible --name '^Fernhaulers$' 2>/dev/null")
                    .empty();
    };
    ASSERT_TRUE(shown());

    // A hidden page draws nothing and answers no script: the test looks from outside until
    // the window is back.
    steps.click(".main-button");
    ASSERT_TRUE(eventually([&] { return !shown(); })) << "the window stays after Play";
    ASSERT_FALSE(driver().launched().empty()) << "the launcher ended instead of hiding";
    EXPECT_TRUE(eventually([&] {
        return std::filesystem::exists(sandbox.data() / "logs/client.log");
    })) << "the game did not start";
    EXPECT_FALSE(shown()) << "the window came back while the game runs";

    end_game();
    EXPECT_TRUE(eventually([&] { return shown(); })) << "the window did not come back";
    try {
        steps.crash_dialog();
    } catch (const std::exception& e) {
        // Now and then, on a busy machine, WebKit's driver takes the page that was hidden for
        // hung and ends its session; the dialog's crash is then looked for where it comes from.
        if (std::string_view(e.what()).find("invalid session id") == std::string_view::npos) throw;
        auto pending = output_of("'" + std::string(FH_BINARY_DIR) +
                                 "/tools/cli/fernhaulers-cli' pending_crash");
        EXPECT_TRUE(pending.starts_with("ok {")) << e.what() << "\n" << pending;
    }
}

}  // namespace
}  // namespace fh::test
