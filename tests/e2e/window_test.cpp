// The real launcher window under X: size, position, frame and the drag-region rules.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <exception>

#include "build_config.h"
#include "e2e/launcher.h"
#include "support/eventually.h"

namespace fh::test {
namespace {

using Window = LauncherTest;

TEST_F(Window, OpensCentredAt1180x720AndKeepsItsMinimumSize) {
    Session session(driver());
    auto rect = session.window_rect();
    auto screen = session.run("[screen.width, screen.height]").at("ok");
    EXPECT_EQ(rect["width"], 1180);
    EXPECT_EQ(rect["height"], 720);
    EXPECT_EQ(rect["x"], (screen[0].get<int>() - 1180) / 2);
    EXPECT_EQ(rect["y"], (screen[1].get<int>() - 720) / 2);

    session.set_window_rect(800, 500);
    rect = session.window_rect();
    EXPECT_EQ(rect["width"], 1024);
    EXPECT_EQ(rect["height"], 640);
    session.set_window_rect(1000, 900);
    rect = session.window_rect();
    EXPECT_EQ(rect["width"], 1024);
    EXPECT_EQ(rect["height"], 900);
    session.set_window_rect(1300, 800);
    rect = session.window_rect();
    EXPECT_EQ(rect["width"], 1300);
    EXPECT_EQ(rect["height"], 800);
}

TEST_F(Window, IsTitledFramelessAndAsksTheWindowManagerForItsMinimum) {
    Session session(driver());
    auto properties = output_of(
        "xprop -name Fernhaulers WM_NAME WM_CLASS WM_NORMAL_HINTS "
        "_MOTIF_WM_HINTS 2>&1");
    EXPECT_NE(properties.find("WM_NAME(STRING) = \"Fernhaulers\""), std::string::npos)
        << properties;
    // Desktops match the window to its entry by this class, so both halves name the app id.
    auto entry = output_of(fmt::format("sed -n 's/^StartupWMClass=//p' '{}/{}.desktop'",
                                       FH_BINARY_DIR, build::app_id));
    EXPECT_EQ(entry, std::string(build::app_id) + "\n");
    EXPECT_NE(properties.find(fmt::format("WM_CLASS(STRING) = \"{0}\", \"{0}\"", build::app_id)),
              std::string::npos)
        << properties;
    EXPECT_NE(properties.find("program specified minimum size: 1024 by 640"), std::string::npos);
    EXPECT_EQ(properties.find("program specified maximum size"), std::string::npos);
    // Flags: decorations given; decorations: none.
    EXPECT_NE(properties.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0,"), std::string::npos);
}

// Presses are synthesised in the page: the injected handler cancels exactly the presses that
// start a move or a maximise, so the page's default action tells which did.
TEST_F(Window, DragRegionsFollowThePressRules) {
    Session session(driver());
    auto answer = session.run(R"js((() => {
        const area = document.createElement("div");
        area.innerHTML = `
          <header id="bar" data-drag-region="deep">
            <span id="title">Fernhaulers</span>
            <button id="button">x</button>
            <a id="link" href="#">a</a>
            <a id="anchor">a</a>
            <div id="role" role="Button"><span id="in-role">r</span></div>
            <div id="focusable" tabindex="0"><span id="in-focusable">f</span></div>
            <div id="unfocusable" tabindex="-1">u</div>
            <div id="editable" contenteditable="true">e</div>
            <button id="marked" data-drag-region="deep"><span id="in-marked">m</span></button>
            <div id="off" data-drag-region="false"><span id="in-off">o</span></div>
          </header>
          <div id="self" data-drag-region=""><span id="in-self">s</span></div>
          <div id="self-true" data-drag-region="true">t</div>
          <p id="outside">p</p>`;
        document.body.appendChild(area);
        const press = (id, button = 0, detail = 1) => {
          const event = new MouseEvent("mousedown",
            { button, detail, bubbles: true, cancelable: true, composed: true });
          document.getElementById(id).dispatchEvent(event);
          return event.defaultPrevented;
        };
        const seen = {
          title: press("title"), bar: press("bar"), button: press("button"),
          link: press("link"), anchor: press("anchor"), inRole: press("in-role"),
          inFocusable: press("in-focusable"), unfocusable: press("unfocusable"),
          editable: press("editable"), inMarked: press("in-marked"), inOff: press("in-off"),
          self: press("self"), inSelf: press("in-self"), selfTrue: press("self-true"),
          outside: press("outside"), secondary: press("title", 2), middle: press("title", 1),
          double: press("title", 0, 2), triple: press("title", 0, 3),
        };
        area.remove();
        return seen;
      })())js");
    nlohmann::json expected = {
        {"title", true},     {"bar", true},      {"button", false},      {"link", false},
        {"anchor", true},    {"inRole", false},  {"inFocusable", false}, {"unfocusable", true},
        {"editable", false}, {"inMarked", true}, {"inOff", false},       {"self", true},
        {"inSelf", false},   {"selfTrue", true}, {"outside", false},     {"secondary", false},
        {"middle", false},   {"double", true},   {"triple", false},
    };
    EXPECT_EQ(answer.at("ok"), expected);
}

// Real presses from the X server: a press in a drag region moves the native window, a press
// on a button inside it does not.
TEST_F(Window, APressInADragRegionMovesTheWindow) {
    Session session(driver());
    session.run(R"js((() => {
        const bar = document.createElement("div");
        bar.setAttribute("data-drag-region", "deep");
        bar.style.cssText = "position:fixed;left:0;top:0;width:400px;height:60px;z-index:9999";
        bar.innerHTML = '<button style="position:absolute;left:300px;top:10px">x</button>';
        document.body.appendChild(bar);
      })())js");
    auto start = session.window_rect();
    auto drag = [&](int x, int y) {
        int from_x = start["x"].get<int>() + x;
        int from_y = start["y"].get<int>() + y;
        output_of(fmt::format(
            "xdotool mousemove {} {} sleep 0.2 mousedown 1 sleep 0.3 mousemove {} {} sleep 0.2 "
            "mousemove {} {} sleep 0.3 mouseup 1 sleep 0.3",
            from_x, from_y, from_x + 40, from_y + 30, from_x + 120, from_y + 90));
    };
    drag(320, 25);
    EXPECT_EQ(session.window_rect(), start) << "a press on a button moved the window";
    drag(100, 30);
    auto moved = session.window_rect();
    EXPECT_EQ(moved["x"], start["x"].get<int>() + 120);
    EXPECT_EQ(moved["y"], start["y"].get<int>() + 90);
    EXPECT_EQ(moved["width"], 1180);
}

TEST_F(Window, KeyboardAndWheelZoomAreOff) {
    Session session(driver());
    auto rect = session.window_rect();
    output_of(fmt::format(
        "xdotool mousemove {} {} click 1 key ctrl+plus ctrl+equal ctrl+plus keydown ctrl "
        "click 4 click 4 keyup ctrl sleep 0.5",
        rect["x"].get<int>() + 600, rect["y"].get<int>() + 400));
    EXPECT_EQ(session.run("[window.innerWidth, window.devicePixelRatio]").at("ok"),
              (nlohmann::json{1180, 1}));
}

// Real keys from the X server while a text field of the page has the focus: a browser's keys
// (reload, print, find, save, caret browsing) do nothing, while typing, select-all, the
// clipboard, undo and redo work as in any text field.
TEST_F(Window, BrowserKeysDoNothingWhileEditingKeysWork) {
    Session session(driver());
    session.run(R"js((() => {
        window.__notReloaded = true;
        const field = document.createElement("textarea");
        field.id = "keys-field";
        field.style.cssText =
          "position:fixed;left:100px;top:100px;width:300px;height:80px;z-index:9999";
        document.body.appendChild(field);
        window.__keysSeen = [];
        addEventListener("keydown", (event) => window.__keysSeen.push(event.key), true);
      })())js");
    auto rect = session.window_rect();
    const char* count_windows = "xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l";
    auto windows_before = output_of(count_windows);
    output_of(fmt::format(
        "xdotool mousemove {} {} click 1 sleep 0.3 type abc; xdotool sleep 0.2 key F5 ctrl+r "
        "ctrl+shift+r ctrl+p ctrl+f F3 ctrl+s F7 sleep 1",
        rect["x"].get<int>() + 200, rect["y"].get<int>() + 140));
    auto kept = session.run("[window.__notReloaded === true, document.activeElement.id]");
    EXPECT_EQ(kept.at("ok"), (nlohmann::json{true, "keys-field"}));
    EXPECT_EQ(output_of(count_windows), windows_before)
        << "a key opened a window (a print or save dialog)";
    // The page still hears the keys, as it would any other.
    auto seen = session.run("window.__keysSeen.filter((k) => /^F[0-9]/.test(k))").at("ok");
    EXPECT_EQ(seen, (nlohmann::json{"F5", "F3", "F7"}));
    auto value = [&] {
        return session.run("document.getElementById('keys-field').value").at("ok");
    };
    EXPECT_EQ(value(), "abc");

    // Each key's effect, as soon as the page shows it.
    auto after = [&](const std::string& keys, const std::string& expected) {
        output_of("xdotool key " + keys);
        EXPECT_TRUE(eventually([&] { return value() == expected; }, std::chrono::seconds(10)))
            << keys << " left " << value() << ", not " << expected;
    };
    after("ctrl+a ctrl+c End ctrl+v", "abcabc");
    after("ctrl+z", "abc");
    after("ctrl+shift+z", "abcabc");
    after("ctrl+z", "abc");
    after("ctrl+y", "abcabc");
}

TEST_F(Window, ClosingTheWindowEndsTheLauncher) {
    Session session(driver());
    ASSERT_FALSE(driver().launched().empty());
    // The window may close before the driver has taken the script's answer; that lost answer
    // is no failure here, the launcher ending is what counts.
    try {
        session.run("(setTimeout(() => window.__FERNHAULERS__.window.close(), 100), null)");
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(eventually([&] { return driver().launched().empty(); }))
        << "the launcher still runs after its window closed";
}

TEST_F(Window, PicksAFolderInADialogTitledByThePage) {
    auto folder = sandbox.root() / "Euro Truck Simulator 2 folder";
    std::filesystem::create_directories(folder);
    Session session(driver());
    EXPECT_EQ(session.run("window.__FERNHAULERS__.pickFolder({ title: 'x' })"),
              (nlohmann::json{{"err", "Only folders can be picked."}}));

    session.run(
        "(window.__FERNHAULERS__.pickFolder({ directory: true, title: 'Euro Truck Simulator 2' })"
        ".then((path) => { window.picked = { path }; }), null)");
    std::string dialog;
    eventually([&] {
        dialog = output_of("xdotool search --name '^Euro Truck Simulator 2$' 2>/dev/null");
        return !dialog.empty();
    });
    ASSERT_FALSE(dialog.empty()) << "no dialog titled Euro Truck Simulator 2";
    // Type the folder into the chooser's location field and accept it.
    std::string window = dialog.substr(0, dialog.find('\n'));
    output_of("xdotool windowfocus --sync " + window);
    output_of("xdotool key ctrl+l sleep 0.3 type --delay 5 '" + folder.string() + "'");
    output_of("xdotool sleep 0.3 key Return");
    nlohmann::json picked;
    eventually([&] {
        picked = session.run("window.picked ?? null").at("ok");
        return !picked.is_null();
    });
    EXPECT_EQ(picked, (nlohmann::json{{"path", folder.string()}}));
}

}  // namespace
}  // namespace fh::test
