import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { shot } from "./harness.mjs";
import { hostScript, looks, openPage, useBrowser } from "./views.mjs";

const browser = useBrowser();

describe("home", () => {
  for (const look of looks) {
    it(`renders the sample data in ${look.language}, ${look.theme}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look });
      const tr = look.language === "tr";
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains("dark")), look.theme === "dark");
      const cells = page.locator(".figure-cell");
      assert.deepEqual(await cells.locator(".eyebrow").allTextContents(), [
        tr ? "ETS2 sürümü" : "ETS2 version", "Fernhaulers", "Europe #1",
      ]);
      assert.equal(await cells.nth(0).locator(".status-text").textContent(), "1.53");
      assert.equal(await cells.nth(1).locator(".status-text").textContent(), "v0.1.1");
      assert.equal(await cells.nth(2).locator(".status-text").textContent(), tr ? "0 / 3.500" : "0 / 3,500");
      assert.equal(await page.locator(".home-live-lines").textContent(),
        tr ? "sürücü yolda1 / 3 sunucuda" : "drivers on the roadon 1 / 3 servers");
      assert.equal(await page.locator(".home-post-title").textContent(), "Preview: a release note");
      assert.match(await page.locator(".home-post-meta").textContent(), tr ? /^Sürüm notları 0\.1\.1 · / : /^Changelog 0\.1\.1 · /);
      assert.match(await page.locator(".home-event").textContent(), tr ? /Sıradaki konvoyYarın · 20:00/ : /Next convoyTomorrow · 20:00/);
      await shot(page, `home-${look.language}-${look.theme}`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  it("leads to the servers, news and events views", async () => {
    const { page } = await openPage(browser);
    for (const [control, view] of [
      [page.locator(".home-live-head").getByRole("button", { name: "Servers" }), "servers"],
      [page.getByRole("button", { name: "All news" }), "news"],
      [page.locator(".home-event"), "events"],
    ]) {
      await page.locator(".rail-button", { hasText: "Home" }).click();
      await control.click();
      assert.equal(await page.locator("[data-view]").getAttribute("data-view"), view);
    }
    await page.close();
  });

  it("shows the empty post card, the empty event strip and Not released yet without a release", async () => {
    const script = hostScript({
      answers: {
        feed: { ...hostScript().answers.feed, release: null },
        starter_found: false,
      },
    });
    const { page } = await openPage(browser, { host: script });
    await page.getByText("No news yet").waitFor();
    await page.getByText("No events planned").waitFor();
    assert.equal(await page.locator(".figure-cell").nth(1).locator(".status-text").textContent(), "Not released yet");
    await shot(page, "home-empty");
    await page.close();
  });
});
