// Every view, the settings sections and the crash dialog with the sample data, in both
// languages and both themes; one page per look, views switched through the rail.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { looks, openPage, texts, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();

const checks = {
  async home(page, tr) {
    const cells = page.locator(".figure-cell");
    assert.deepEqual(await cells.locator(".eyebrow").allTextContents(), [tr ? "ETS2 sürümü" : "ETS2 version", "Fernhaulers", "Europe #1"]);
    assert.equal(await cells.nth(0).locator(".status-text").textContent(), "1.53");
    assert.equal(await cells.nth(1).locator(".status-text").textContent(), "v0.1.1");
    assert.equal(await cells.nth(2).locator(".status-text").textContent(), tr ? "0 / 3.500" : "0 / 3,500");
    assert.equal(await page.locator(".home-live-lines").textContent(),
      tr ? "sürücü yolda1 / 3 sunucuda" : "drivers on the roadon 1 / 3 servers");
    assert.equal(await page.locator(".home-post-title").textContent(), "Preview: a release note");
    assert.match(await page.locator(".home-post-meta").textContent(), tr ? /^Sürüm notları 0\.1\.1 · / : /^Changelog 0\.1\.1 · /);
    assert.match(await page.locator(".home-event").textContent(), tr ? /Sıradaki konvoyYarın · 20:00/ : /Next convoyTomorrow · 20:00/);
  },
  async servers(page, tr) {
    assert.deepEqual(await texts(page.locator(".server-row-name")), ["Europe #1", "Europe #2", "Türkiye #1"]);
    assert.equal(await page.locator(".server-details-name").textContent(), "Europe #1");
    assert.equal(await page.locator(".servers-bar > span").textContent(), tr ? "0 sürücü, 1/3 sunucuda" : "0 drivers on 1/3 servers");
    assert.equal(await page.locator(".server-details-actions .button").first().textContent(), tr ? "Oynamak için seçili" : "Selected for Play");
  },
  async events(page, tr) {
    assert.equal(await page.locator(".event-row").count(), 4);
    assert.equal(await page.locator(".event-title").textContent(), "Preview: an evening convoy");
    assert.match(await page.locator(".event-route").textContent(),
      tr ? /Köln → Hamburg · Düzenleyen: Preview Company/ : /Köln → Hamburg · Hosted by Preview Company/);
  },
  async news(page, tr) {
    assert.equal(await page.locator(".news-featured-title").textContent(), "Preview: a release note");
    assert.deepEqual(await texts(page.locator(".news-row-title")), ["Preview: a news post", "Preview: another post"]);
    assert.deepEqual(await texts(page.locator(".news-side-entry-title")), ["Preview: an announcement"]);
    assert.match(await page.locator(".news-side-entry .news-meta").textContent(), tr ? /^Duyuru · / : /^Announcement · /);
  },
  async companies(page, tr) {
    await page.getByRole("heading", { name: tr ? "Bir şirketle sür." : "Drive with a company." }).waitFor();
    assert.equal(await page.locator(".vtc-card").count(), 3);
  },
  async settings(page, tr) {
    assert.deepEqual(await texts(page.locator(".settings-entry > span:first-child")), tr
      ? ["Hesap", "Oyun", "Launcher", "Destek", "Hakkında"]
      : ["Account", "Game", "Launcher", "Support", "About"]);
    assert.deepEqual(await texts(page.locator(".settings-entry-hint")),
      [tr ? "Giriş yapılmadı" : "Signed out", "ETS2", tr ? "TR" : "EN", "v0.1.14"]);
  },
};

const sections = ["account", "game", "launcher", "support", "about"];

describe("looks", () => {
  for (const look of looks) {
    const name = `${look.language}-${look.theme}`;
    const tr = look.language === "tr";

    it(`shows every view in ${look.language}, ${look.theme}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look });
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains("dark")), look.theme === "dark");
      for (const [index, view] of Object.keys(checks).entries()) {
        await page.locator(".rail-views .rail-button").nth(index).click();
        assert.equal(await page.locator("[data-view]").getAttribute("data-view"), view);
        await checks[view](page, tr);
        await shot(page, `${view}-${name}`);
      }
      for (const [index, section] of sections.entries()) {
        await page.locator(".settings-entry").nth(index).click();
        await shot(page, `settings-${section}-${name}`);
      }
      assert.deepEqual(errors, []);
      await page.close();
    });

    it(`asks about a stopped mod in ${look.language}, ${look.theme}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look, query: "?crash=stopped" });
      const card = page.getByRole("dialog", { name: tr ? "Fernhaulers bir hatadan sonra durdu" : "Fernhaulers stopped after an error" });
      await card.waitFor();
      assert.equal(await card.getAttribute("aria-modal"), "true");
      assert.equal(await card.locator(".crash-code").textContent(), "0xC0000005");
      assert.equal(await card.locator(".crash-waiting").textContent(), tr
        ? "Önceki 1 çökme de bekliyor; cevabın onu da kapsar."
        : "1 earlier crash is waiting too; your answer covers it.");
      await card.locator(".crash-toggle").click();
      assert.equal(await card.locator(".crash-list li").count(), 4);
      assert.match(await card.locator(".crash-privacy").textContent(), tr ? /90 gün sonra silinir/ : /deleted after 90 days\./);
      await shot(page, `crash-${name}`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
