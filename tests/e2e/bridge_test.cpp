// Commands, events and opening URLs across the bridge of the real window.
#include <gtest/gtest.h>

#include "core/config.h"
#include "e2e/launcher.h"

namespace fh::test {
namespace {

using Bridge = LauncherTest;

TEST_F(Bridge, CommandsRoundTrip) {
    Session session(driver());
    // Nothing has been saved in this sandbox yet, and that is a successful null, not an error.
    EXPECT_EQ(session.invoke("load_settings"), (nlohmann::json{{"ok", nullptr}}));
    EXPECT_EQ(
        session.invoke("save_settings", {{"json", "{\"lang\":\"tr\"}"}, {"autostart", false}}),
        (nlohmann::json{{"ok", nullptr}}));
    // The settings travel as one string that is stored and returned unchanged. The launcher does
    // not reformat the JSON inside it, so the file matches byte for byte.
    EXPECT_EQ(session.invoke("load_settings"), (nlohmann::json{{"ok", "{\"lang\":\"tr\"}"}}));
    EXPECT_EQ(Sandbox::read(sandbox.data() / "launcher.json"), "{\"lang\":\"tr\"}");

    // Without arguments the call is the same as with an empty object.
    EXPECT_EQ(session.run("window.__FERNHAULERS__.invoke('load_settings')"),
              (nlohmann::json{{"ok", "{\"lang\":\"tr\"}"}}));
    // Names must match exactly: another case, a longer name, a mere beginning and an empty name
    // are all refused. The empty one gives "command  not found" with two spaces, since the name is
    // pasted in as it is.
    for (const char* name : {"Load_settings", "load_settingsx", "load", ""}) {
        auto answer = session.invoke(name);
        ASSERT_TRUE(answer.contains("err")) << name;
        EXPECT_EQ(answer["err"], "command " + std::string(name) + " not found");
    }
    // An argument of the wrong type has to be refused with a text that names both the argument and
    // the command, so that the caller can find the mistake.
    auto mistyped = session.invoke("save_settings", {{"json", 5}, {"autostart", false}});
    ASSERT_TRUE(mistyped["err"].is_string());
    EXPECT_NE(mistyped["err"].get<std::string>().find("json"), std::string::npos);
    EXPECT_NE(mistyped["err"].get<std::string>().find("save_settings"), std::string::npos);
}

// Asynchronous commands answer from the pool's threads; every answer still reaches its call.
TEST_F(Bridge, AsynchronousAnswersReachTheirCalls) {
    Session session(driver());
    // Each call turns its own rejection into a word, so Promise.all waits for all five and does
    // not stop at the first failure. Both "answer" and "failure" pass, because the feed may be out
    // of reach during the test; what counts is that an answer is an object and a failure a text
    // that is not empty.
    auto answer = session.run(R"js(Promise.all(["en", "tr", "en", "tr", "en"].map((lang) =>
        window.__FERNHAULERS__.invoke("feed", { lang }).then(
          (value) => typeof value === "object" && value !== null ? "answer" : "odd answer",
          (error) => typeof error === "string" && error.length > 0 ? "failure" : "odd failure"))))js");
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    ASSERT_EQ(answer["ok"].size(), 5u);
    for (const auto& one : answer["ok"])
        EXPECT_TRUE(one == "answer" || one == "failure") << answer.dump();
    EXPECT_EQ(session.invoke("feed", {{"lang", 5}})["err"].is_string(), true);
}

TEST_F(Bridge, AFailureRejectsWithTheCommandsText) {
    // Both variables have to go: by the XDG rules a missing XDG_DATA_HOME falls back to a folder
    // below HOME. They are changed before the session starts, so that the launcher never sees
    // them.
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox.set_env("HOME", std::nullopt);
    Session session(driver());
    EXPECT_EQ(session.invoke("open_logs"), (nlohmann::json{{"err", "No local app data folder."}}));
    EXPECT_EQ(session.invoke("save_settings", {{"json", "{}"}, {"autostart", false}}),
              (nlohmann::json{{"err", "No local app data folder."}}));
    // Loading treats the missing folder like settings that were never saved, while saving reports
    // it.
    EXPECT_EQ(session.invoke("load_settings"), (nlohmann::json{{"ok", nullptr}}));
    EXPECT_TRUE(opened(0).empty());
}

TEST_F(Bridge, OpensOnlyPagesOfTheSite) {
    std::string site = build_config().site_url;
    std::string host = site.substr(site.find("://") + 3);
    struct Case {
        std::string url;
        bool allowed;
    };
    // The refused addresses look like the site without being it: its host as the beginning of a
    // longer host name, or before an @, where it is only user information and the real host
    // follows. The http case drops the port, so that it differs from the site in a plain way.
    std::vector<Case> cases = {
        {site, true},
        {site + "/launcher/connect?code=1", true},
        {"https://news." + host + "/today", true},
        {"https://" + host + ".evil.test/", false},
        {"https://" + host + "@evil.test/", false},
        {"https://evil.test/", false},
        {"http://" + host.substr(0, host.find(':')) + "/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    Session session(driver());
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        auto answer = session.run("window.__FERNHAULERS__.openUrl(args[0])", {c.url});
        if (c.allowed) {
            EXPECT_EQ(answer, (nlohmann::json{{"ok", nullptr}})) << c.url;
            expected.push_back(c.url);
        } else {
            EXPECT_EQ(answer,
                      (nlohmann::json{{"err", "Only pages of the web site can be opened."}}))
                << c.url;
        }
    }
    // The list holds the allowed addresses in the order of the calls, so this also shows that the
    // refused ones opened nothing.
    EXPECT_EQ(opened(expected.size()), expected);
}

TEST_F(Bridge, EventsReachListenersInTheOrderSent) {
    Session session(driver());
    // The 200 events are sent without waiting in between, so the order in which they arrive is
    // really put to the test. After stop() one more event with n = -1 is sent and awaited; if the
    // listener were still active, "seen" would have 201 entries.
    auto answer = session.run(R"js((async () => {
        const host = window.__FERNHAULERS__;
        const seen = [];
        const others = [];
        const stop = await host.listen("e2e-order", (record) => seen.push(record.payload));
        await host.listen("e2e-other", (record) => others.push(record.payload));
        const sends = [];
        for (let n = 0; n < 200; n++) sends.push(host.emit("e2e-order", { n }));
        await Promise.all(sends);
        stop();
        await host.emit("e2e-order", { n: -1 });
        return { seen, others };
      })())js");
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    const auto& seen = answer["ok"]["seen"];
    ASSERT_EQ(seen.size(), 200u);
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ(seen[n]["n"], n);
    EXPECT_TRUE(answer["ok"]["others"].empty());
}

// Calls still open when the page reloads (a folder picker left open, commands answering from
// the pool) are answered into the page that made them; the reloaded page's calls and events
// get only their own answers.
TEST_F(Bridge, CallsOpenAcrossAReloadLeaveTheNewPageAlone) {
    Session session(driver());
    // Returns "sent" without awaiting anything, so the picker and the feed calls can still be open
    // when the page reloads. The empty catch handlers keep rejections from showing up as unhandled
    // errors.
    EXPECT_EQ(session.run(R"js((() => {
        const host = window.__FERNHAULERS__;
        host.pickFolder({ directory: true, title: "wait" }).catch(() => {});
        for (let n = 0; n < 20; n++) host.invoke("feed", { lang: "en" }).catch(() => {});
        return "sent";
      })())js"),
              (nlohmann::json{{"ok", "sent"}}));
    session.refresh();
    // The reload dropped the old page's listeners, so this page registers its own. Calls and
    // events take turns, each awaited, which gives a late answer from the old page many chances to
    // be mistaken for a new one.
    auto answer = session.run(R"js((async () => {
        const host = window.__FERNHAULERS__;
        const seen = [];
        await host.listen("e2e-after-reload", (record) => seen.push(record.payload));
        const settings = [];
        for (let n = 0; n < 20; n++) {
          settings.push(await host.invoke("load_settings"));
          await host.emit("e2e-after-reload", n);
        }
        return { settings, seen };
      })())js");
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    // No settings were saved in this sandbox, so every call must give null. A feed answer that
    // landed on the wrong call would stand out here.
    EXPECT_EQ(answer["ok"]["settings"], nlohmann::json(std::vector<std::nullptr_t>(20, nullptr)));
    std::vector<int> order(20);
    for (int n = 0; n < 20; ++n)
        order[n] = n;
    EXPECT_EQ(answer["ok"]["seen"], nlohmann::json(order));
}

}  // namespace
}  // namespace fh::test
