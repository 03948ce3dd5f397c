// The page's motion: with reduced motion every transition and animation lasts 1 ms, starts at
// once and runs once; without it the endless ones rest a minute after the last input.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, openPage, useBrowser } from "./views.mjs";

const browser = useBrowser();
const sections = ["account", "game", "launcher", "support", "about"];

// Every element's and pseudo-element's motion as its style resolves, and the animations
// running now.
function motion(page) {
  return page.evaluate(() => {
    const styles = [];
    for (const element of document.querySelectorAll("*")) {
      for (const pseudo of [null, "::before", "::after"]) {
        const style = getComputedStyle(element, pseudo);
        const where = `${element.tagName.toLowerCase()}.${[...element.classList].join(".")}${pseudo ?? ""}`;
        if (style.animationName !== "none") {
          styles.push({ where, kind: "animation", name: style.animationName, duration: style.animationDuration,
            delay: style.animationDelay, count: style.animationIterationCount });
        }
        if (style.transitionProperty !== "all" || style.transitionDuration !== "0s") {
          styles.push({ where, kind: "transition", name: style.transitionProperty, duration: style.transitionDuration,
            delay: style.transitionDelay, count: "1" });
        }
      }
    }
    const running = document.getAnimations().map((animation) => {
      const timing = animation.effect.getComputedTiming();
      return { name: animation.animationName ?? animation.transitionProperty, duration: timing.duration, iterations: timing.iterations };
    });
    return { styles, running };
  });
}

// Each screen in turn: the views, the settings sections, then the crash dialog.
async function* screens(page) {
  const views = page.locator(".rail-views .rail-button");
  for (let index = 0; index < (await views.count()); index += 1) {
    await views.nth(index).click();
    yield `view ${await page.locator("[data-view]").getAttribute("data-view")}`;
  }
  for (const [index, section] of sections.entries()) {
    await page.locator(".settings-entry").nth(index).click();
    yield `settings ${section}`;
  }
}

const allOf = (text, wanted) => text.split(",").every((value) => wanted.includes(value.trim()));

describe("motion", () => {
  for (const query of ["", "?crash=stopped"]) {
    it(`lasts 1 ms, at once and once, with reduced motion${query ? " (crash dialog)" : ""}`, async () => {
      const { page, errors } = await openPage(browser, { query, reducedMotion: "reduce" });
      if (query) await page.getByRole("dialog").waitFor();
      let animated = 0;
      const check = async (where) => {
        const { styles, running } = await motion(page);
        for (const style of styles) {
          if (style.kind === "animation") animated += 1;
          const what = `${where}: ${style.kind} ${style.name} of ${style.where}`;
          assert.ok(allOf(style.duration, ["0.001s", "0s"]), `${what} lasts ${style.duration}`);
          assert.ok(allOf(style.delay, ["0s"]), `${what} waits ${style.delay}`);
          assert.ok(allOf(style.count, ["1"]), `${what} runs ${style.count} times`);
        }
        for (const animation of running) {
          assert.ok(animation.duration <= 1 && animation.iterations === 1, `${where}: ${JSON.stringify(animation)}`);
        }
      };
      if (query) await check("crash dialog");
      else for await (const where of screens(page)) await check(where);
      // The pulse, the sheen and the rise are among what was checked.
      assert.ok(animated > 0);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it("has endless animations without reduced motion, which rest a minute after the last input", async () => {
    const { page, errors } = await openPage(browser, { reducedMotion: "no-preference" });
    const endless = async () => (await motion(page)).styles.filter((style) => style.count.includes("infinite"));
    const paused = () => page.evaluate(() => document.documentElement.classList.contains("motion-paused"));
    const states = () => page.evaluate(() => [...new Set(document.getAnimations()
      .filter((animation) => animation.effect.getComputedTiming().iterations === Infinity)
      .map((animation) => animation.playState))]);
    assert.ok((await endless()).length > 0);
    assert.equal(await paused(), false);
    assert.deepEqual(await states(), ["running"]);
    await advance(page, 59_000);
    assert.equal(await paused(), false);
    await page.mouse.move(400, 300);
    await advance(page, 59_000);
    assert.equal(await paused(), false);
    await advance(page, 1_000);
    assert.equal(await paused(), true);
    assert.deepEqual(await states(), ["paused"]);
    await page.keyboard.press("Shift");
    assert.equal(await paused(), false);
    assert.deepEqual(await states(), ["running"]);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
