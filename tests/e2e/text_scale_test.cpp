// The window under a desktop text scale (GDK_DPI_SCALE, as GNOME's large text sets): the page
// zooms with it and the window grows with the zoom, so the layout keeps its room.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "e2e/launcher.h"
#include "support/eventually.h"

namespace fh::test {
namespace {

class TextScale : public LauncherTest {
  protected:
    // The layout's viewport, the zoom, and whether the play bar's status block and the rail's
    // Discord and Sign in buttons lie whole inside the viewport.
    static nlohmann::json layout(Session& session) {
        return session
            .run(R"js(new Promise((done) => {
                const inside = (selector) => {
                  const element = [...document.querySelectorAll(selector)].find((e) =>
                    e.getBoundingClientRect().width > 0);
                  if (!element) return false;
                  const r = element.getBoundingClientRect();
                  return r.left >= 0 && r.top >= 0 && r.right <= innerWidth &&
                    r.bottom <= innerHeight;
                };
                const look = () => {
                  const signIn = [...document.querySelectorAll(".rail-foot .rail-button")]
                    .some((b) => b.textContent.includes("Sign in"));
                  if (!document.querySelector(".status-block") || !signIn) {
                    requestAnimationFrame(look);
                    return;
                  }
                  done({
                    viewport: [innerWidth, innerHeight],
                    status: inside(".status-block"),
                    discord: inside(".rail-button.discord"),
                    signIn: inside(".rail-foot .rail-button:last-child"),
                  });
                };
                look();
              }))js")
            .at("ok");
    }
};

TEST_F(TextScale, OneAndAHalfGrowsTheWindowAndKeepsTheLayoutWhole) {
    sandbox.set_env("GDK_DPI_SCALE", "1.5");
    Session session(driver());
    auto rect = session.window_rect();
    // The test's screen is 1920x1080: the window as high as the screen.
    EXPECT_EQ(rect["width"], 1770);
    EXPECT_EQ(rect["height"], 1080);
    nlohmann::json whole = {
        {"viewport", {1180, 720}}, {"status", true}, {"discord", true}, {"signIn", true}};
    EXPECT_EQ(layout(session), whole);

    // The smallest window still gives the layout its smallest room.
    session.set_window_rect(800, 500);
    nlohmann::json smallest;
    eventually([&] {
        smallest = layout(session);
        return smallest["viewport"] == nlohmann::json{1024, 640};
    });
    whole["viewport"] = {1024, 640};
    EXPECT_EQ(smallest, whole);
    EXPECT_EQ(session.window_rect()["width"], 1536);
    EXPECT_EQ(session.window_rect()["height"], 960);
    auto hints = output_of("xprop -name Fernhaulers WM_NORMAL_HINTS 2>&1");
    EXPECT_NE(hints.find("program specified minimum size: 1536 by 960"), std::string::npos)
        << hints;
}

TEST_F(TextScale, NoneKeepsTheDesignsSizes) {
    Session session(driver());
    auto rect = session.window_rect();
    EXPECT_EQ(rect["width"], 1180);
    EXPECT_EQ(rect["height"], 720);
    EXPECT_EQ(
        layout(session),
        (nlohmann::json{
            {"viewport", {1180, 720}}, {"status", true}, {"discord", true}, {"signIn", true}}));
}

}  // namespace
}  // namespace fh::test
