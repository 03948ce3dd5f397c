import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();

// What the focused element is called and whether it shows the focus outline.
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    // A field inside a box shows the ring on the box.
    const ringed = element.matches("input") && element.parentElement?.matches("label") ? element.parentElement : element;
    const style = getComputedStyle(ringed);
    const name = (element.getAttribute("aria-label") || element.textContent || element.getAttribute("alt") || "").trim();
    return { className: element.className, name, outline: style.outlineStyle !== "none" && style.outlineWidth !== "0px" };
  });

async function tabTo(page, className, limit = 60) {
  for (let i = 0; i < limit; i += 1) {
    await page.keyboard.press("Tab");
    const now = await focused(page);
    assert.ok(now.name !== "", `unlabelled control ${now.className}`);
    assert.ok(now.outline, `no focus outline on ${now.className} (${now.name})`);
    if (String(now.className).includes(className)) return;
  }
  assert.fail(`${className} was not reached`);
}

describe("keyboard", () => {
  it("reaches every view and Play with the keyboard alone", async () => {
    const { page } = await openPage(browser);
    for (const view of ["Servers", "Events", "News", "VTC", "Settings"]) {
      await page.locator(".rail-button", { hasText: "Home" }).focus();
      await tabTo(page, "rail-button");
      while ((await focused(page)).name !== view) await page.keyboard.press("Tab");
      await page.keyboard.press("Enter");
      assert.equal(await page.locator("[data-view]").getAttribute("data-view"), view === "VTC" ? "companies" : view.toLowerCase());
      await tabTo(page, "main-button", 80);
    }
    await advance(page, 1_000);
    // Update, then sign in, then Play, all from the focused main button.
    await page.keyboard.press("Enter");
    await advance(page, 6_000);
    assert.equal(await page.locator(".main-button").textContent(), "Sign in");
    await page.keyboard.press("Enter");
    await advance(page, 1_000);
    assert.equal(await page.locator(".main-button").textContent(), "Play");
    await shot(page, "keyboard-play");
    await page.keyboard.press("Enter");
    await advance(page, 100);
    assert.equal(await page.locator(".main-button").getAttribute("data-phase"), "launching");
    await page.close();
  });

  it("reaches Play from the first key press through the skip link", async () => {
    for (const language of ["en", "tr"]) {
      const { page } = await openPage(browser, { settings: { language } });
      await advance(page, 2_000);
      await page.keyboard.press("Tab");
      const skip = await focused(page);
      assert.equal(skip.name, language === "tr" ? "Oyna düğmesine geç" : "Skip to Play");
      assert.ok(skip.outline, "the skip link shows the focus ring");
      const box = await page.locator(".skip-link").boundingBox();
      assert.ok(box.y >= 0 && box.x >= 0, "the focused skip link is in view");
      await shot(page, `keyboard-skip-${language}`);
      await page.keyboard.press("Enter");
      assert.equal(String((await focused(page)).className).includes("main-button"), true);
      // The preview offers its update by now; the key reaches the button itself.
      assert.equal(await page.locator(".main-button").getAttribute("data-phase"), "update");
      await page.keyboard.press("Enter");
      await advance(page, 100);
      assert.equal(await page.locator(".main-button").getAttribute("data-phase"), "downloading");
      await page.close();
    }
  });
});
