// What the page's indicators say while the site is away, comes back or has nothing to offer.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, hostScript, looks, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const away = "The website could not be reached.\nFailed to connect to 127.0.0.1 port 47800 after 0 ms: Couldn't connect to server";
const account = { id: 7, name: "Ada Lovelace", handle: "ada", avatar: null, memberSince: "2025-01-01T00:00:00Z", role: null, company: null };
const footer = (page) => page.locator(".footer [role=status]").textContent();
const footerDot = (page) => page.locator(".footer-dot").getAttribute("class");
const main = (page) => page.locator(".main-button");

// From now on the feed fails with `failure`, or answers as the script does when it is null.
function feedFails(page, failure) {
  return page.evaluate((text) => {
    const host = window.__FERNHAULERS__;
    host.__invoke ??= host.invoke;
    host.invoke = (command, args) =>
      command === "feed" && text !== null ? (window.__hostCalls.push([command, args]), Promise.reject(text)) : host.__invoke(command, args);
  }, failure);
}

describe("the site's state", () => {
  it("says it is connecting until the first answer, then that the site could not be reached", async () => {
    const { page } = await openPage(browser, { host: hostScript({ held: ["feed"] }) });
    assert.equal(await footer(page), "Connecting…");
    assert.match(await footerDot(page), /checking/);
    await page.evaluate((failure) => window.__settle("feed", { failure }), away);
    await advance(page, 100);
    assert.equal(await footer(page), "No connection");
    assert.match(await footerDot(page), /\bfailed\b/);
    await page.close();
  });

  for (const { language, theme } of looks) {
    it(`with the site away from the start shows where it failed, in ${language} ${theme}`, async () => {
      const tr = language === "tr";
      const { page } = await openPage(browser, { settings: { language, theme }, host: hostScript({ failures: { feed: away } }) });
      await advance(page, 5_000);
      const sentence = tr ? "Siteye ulaşılamadı." : "The website could not be reached.";
      // The live card, the latest post and the next event each say so, with a way to ask again.
      assert.deepEqual(await page.locator(".home-grid .empty-title").allTextContents(), [sentence, sentence, sentence]);
      assert.equal(await page.locator(".home-grid").getByRole("button", { name: tr ? "Tekrar dene" : "Try again" }).count(), 3);
      // Nothing shimmers for ever and nothing claims that no release is out.
      assert.equal(await page.locator(".home-view .placeholder, .play-bar .placeholder").count(), 0);
      assert.equal(await page.locator(".figure-cell").nth(1).locator(".figure-text").textContent(), "—");
      assert.equal(await footer(page), tr ? "Bağlantı yok" : "No connection");
      // The play bar shows the sentence; the library's words only behind Details.
      const detail = page.locator(".status-detail");
      assert.equal(await detail.locator(".selectable").textContent(), sentence);
      assert.doesNotMatch(await page.locator(".play-bar").textContent(), /Couldn't connect/);
      await shot(page, `states-site-away-${language}-${theme}`);
      await detail.getByRole("button", { name: tr ? "Ayrıntılar" : "Details" }).click();
      assert.match(await detail.locator(".failure-details-text").textContent(), /^Failed to connect to 127\.0\.0\.1 port 47800/);
      await page.setViewportSize({ width: 1024, height: 640 });
      await shot(page, `states-site-away-details-1024-${language}-${theme}`);
      await page.close();
    });
  }

  it("logs the whole failure once, not on every background check", async () => {
    const { page } = await openPage(browser, { host: hostScript({ failures: { feed: away } }) });
    await advance(page, 13_000);
    const logged = await page.evaluate(() =>
      window.__hostCalls.filter(([name, args]) => name === "log_ui_error" && args.message.startsWith("launch:")),
    );
    assert.deepEqual(logged.map(([, args]) => args.message), [`launch: ${away}`]);
    await page.close();
  });

  it("brings the lists when the site comes back and Try again is pressed", async () => {
    const { page } = await openPage(browser, { host: hostScript({ held: ["feed"] }) });
    await page.evaluate((failure) => window.__settle("feed", { failure }), away);
    await advance(page, 100);
    await page.locator(".home-live").getByText("The website could not be reached.").waitFor();
    await page.locator(".home-live").getByRole("button", { name: "Try again" }).click();
    await advance(page, 100);
    await page.evaluate((answer) => window.__settle("feed", { answer }), hostScript().answers.feed);
    await advance(page, 500);
    assert.equal(await page.locator(".home-live-count").textContent(), "3,000");
    assert.deepEqual(await page.locator(".home-grid .empty-title").allTextContents(), ["No news yet"]);
    assert.match(await footer(page), /^Connected to /);
    assert.equal(await main(page).getAttribute("data-phase"), "ready");
    await page.close();
  });

  it("turns the footer red as soon as a check meets the site away, not only at the next refresh", async () => {
    const { page } = await openPage(browser, { host: hostScript() });
    await advance(page, 500);
    assert.match(await footer(page), /^Connected to /);
    await feedFails(page, away);
    // The feed is kept for 25 s; the check at 28 s fails, and the footer follows it before
    // the lists' refresh at 30 s.
    await advance(page, 28_500);
    assert.equal(await main(page).getAttribute("data-phase"), "error");
    assert.equal(await footer(page), "No connection");
    // The lists already shown stay.
    assert.equal(await page.locator(".home-live-count").textContent(), "3,000");
    await page.close();
  });
});

describe("no server to join", () => {
  for (const { language, theme } of looks) {
    it(`says so and offers no Play, in ${language} ${theme}`, async () => {
      const tr = language === "tr";
      const feed = { ...hostScript().answers.feed, servers: [] };
      const { page } = await openPage(browser, { settings: { language, theme }, host: hostScript({ answers: { feed, account } }) });
      await advance(page, 500);
      const none = tr ? "Açık sunucu yok" : "No servers open";
      assert.equal(await page.locator(".home-live .empty-title").textContent(), none);
      assert.equal(await page.locator(".picker-current").textContent(), none);
      assert.equal(await page.locator(".status-headline").textContent(), none);
      assert.equal(await main(page).getAttribute("aria-disabled"), "true");
      assert.match(await main(page).getAttribute("class"), /look-primaryOff/);
      await main(page).dispatchEvent("click");
      await advance(page, 500);
      assert.equal((await page.evaluate(() => window.__hostCalls)).filter(([name]) => name === "play").length, 0);
      await shot(page, `states-no-servers-${language}-${theme}`);
      await page.setViewportSize({ width: 1024, height: 640 });
      await page.locator(".rail-button").nth(1).click();
      assert.equal(await page.locator(".view-page .empty-title").textContent(), none);
      assert.equal(await page.locator(".view-page .placeholder").count(), 0);
      await shot(page, `states-no-servers-list-1024-${language}-${theme}`);
      await page.close();
    });
  }
});

describe("what the play bar offers", () => {
  it("waits for Steam instead of a Start Steam button that does nothing", async () => {
    const { page } = await openPage(browser, { host: hostScript({ answers: { steam_state: "not_running", account } }) });
    await advance(page, 500);
    assert.equal(await page.locator(".play-bar").getByRole("button", { name: /steam/i }).count(), 0);
    assert.equal(await page.locator(".play-bar [role=status].main-button").textContent(), "Waiting for Steam");
    assert.equal(await page.locator(".status-detail").textContent(), "Start Steam to play.");
    await page.close();
  });

  it("shows a launcher that must be updated through its package as a notice, with nothing to retry", async () => {
    const text = "A newer Fernhaulers launcher is out. Update Fernhaulers through the package you installed it from.";
    const script = hostScript({
      answers: { update_status: { needed: true, version: "0.1.2", bytes: 100 }, account },
      failures: { apply_update: text },
    });
    const { page } = await openPage(browser, { settings: { language: "tr" }, host: script });
    await advance(page, 500);
    assert.equal(await main(page).getAttribute("data-phase"), "unavailable");
    assert.equal(await page.getByRole("button", { name: "Tekrar dene" }).count(), 0);
    assert.equal(await page.locator(".status-headline .tone-info").count(), 1);
    assert.equal(
      await page.locator(".status-detail").textContent(),
      "Yeni bir Fernhaulers launcher sürümü çıktı. Fernhaulers’ı kurduğun paket üzerinden güncelle.",
    );
    await page.close();
  });
});

// A launcher whose game is only in `gameFolder` and which keeps the settings it is given.
function gameOnlyIn(page, gameFolder) {
  return page.evaluate((folder) => {
    const host = window.__FERNHAULERS__;
    const invoke = host.invoke;
    let saved = window.__hostCalls.findLast(([name]) => name === "save_settings")?.[1].json ?? null;
    host.invoke = (command, args) => {
      if (command === "save_settings") saved = args.json;
      if (command === "load_settings") return Promise.resolve(saved);
      if (command !== "game") return invoke(command, args);
      return Promise.resolve(
        args.path === folder
          ? { id: "ets2", found: true, path: folder, version: "1.53.1.0" }
          : { id: "ets2", found: false, path: null, version: null },
      );
    };
  }, gameFolder);
}

describe("the game folder", () => {
  it("says when the chosen folder holds no game, and never shows checking when nothing runs", async () => {
    const missing = { id: "ets2", found: false, path: null, version: null };
    const script = hostScript({ answers: { game: missing, account }, folder: "/home/anna/Downloads" });
    const { page } = await openPage(browser, { host: script, settings: { language: "tr", theme: "light" } });
    await gameOnlyIn(page, "/games/ets2");
    await page.locator(".rail-button", { hasText: "Ayarlar" }).click();
    await page.locator(".settings-entry", { hasText: "Oyun" }).click();
    const field = page.getByRole("textbox", { name: "ETS2 oyun klasörü" });
    assert.equal(await field.getAttribute("placeholder"), "Bulunamadı");
    assert.equal(await page.locator("#game-folder-hint").textContent(), "Euro Truck Simulator 2’nin kurulu olduğu klasörü seç.");
    assert.equal(await page.locator(".settings-facts > div", { hasText: "Fernhaulers dosyaları" }).locator(".status-text").textContent(), "Kontrol edilmedi");
    await advance(page, 12_000);
    assert.equal(await page.getByText("Kontrol ediliyor…").count(), 0);

    await page.getByRole("button", { name: "Değiştir" }).click();
    await advance(page, 500);
    const refused = "Bu klasörde Euro Truck Simulator 2 yok. Oyunun kurulu olduğu klasörü seç.";
    assert.equal(await field.inputValue(), "/home/anna/Downloads");
    assert.equal(await page.locator("#game-folder-hint").textContent(), refused);
    assert.equal(await page.locator(".status-detail").textContent(), refused);
    await shot(page, "states-folder-without-game-tr");

    await page.evaluate(() => {
      // The next pick is the folder that holds the game.
      window.__FERNHAULERS__.pickFolder = async () => "/games/ets2";
    });
    await page.getByRole("button", { name: "Değiştir" }).click();
    await advance(page, 500);
    assert.equal(await field.inputValue(), "/games/ets2");
    assert.equal(await page.locator("#game-folder-hint").textContent(), "Senin seçtiğin klasör.");
    assert.equal(await main(page).getAttribute("data-phase"), "ready");
    await page.close();
  });
});

describe("download estimates", () => {
  for (const language of ["en", "tr"]) {
    it(`show none until the speed is known and hours as h:mm:ss, in ${language}`, async () => {
      const tr = language === "tr";
      const update = { needed: true, version: "0.1.2", bytes: 380_000_000, files: 4 };
      const script = hostScript({ answers: { update_status: update, account }, held: ["apply_update"] });
      const { page } = await openPage(browser, { host: script, settings: { language } });
      await advance(page, 100);
      const detail = page.locator(".status-detail");
      assert.equal(await detail.textContent(), tr ? "0 B / 380,0 MB" : "0 B / 380.0 MB");
      assert.equal(await page.locator(".status-headline .percent").textContent(), tr ? "%0" : "0%");
      await page.evaluate(() => window.__emit("update-progress", { done: 20_000_000, total: 380_000_000, bytesPerSecond: 1_200 }));
      await advance(page, 100);
      assert.equal(await detail.textContent(), tr ? "20,0 MB / 380,0 MB · 1 kB/s · 83:20:00 kaldı" : "20.0 MB / 380.0 MB · 1 kB/s · 83:20:00 left");
      await page.evaluate(() => window.__emit("update-progress", { done: 370_400_000, total: 380_000_000, bytesPerSecond: 400_000 }));
      await advance(page, 100);
      assert.match(await detail.textContent(), tr ? / · 24 sn kaldı$/ : / · 24s left$/);
      assert.equal(await main(page).textContent(), tr ? "%97" : "97%");
      await shot(page, `states-download-${language}`);
      await page.close();
    });
  }
});

describe("Verify now", () => {
  it("reports all files in order, then how many it repaired", async () => {
    const { page } = await openPage(browser, { host: hostScript({ answers: { account } }), query: "#settings" });
    await page.locator(".settings-entry", { hasText: "Game" }).click();
    const verify = page.getByRole("button", { name: "Verify now" });
    await verify.click();
    await advance(page, 500);
    assert.equal(await page.locator(".settings-verified").textContent(), "All files are in order.");

    await page.evaluate(() => {
      const host = window.__FERNHAULERS__;
      const invoke = host.invoke;
      let repaired = false;
      host.invoke = (command, args) => {
        if (command === "update_status" && !repaired) return Promise.resolve({ needed: true, version: "0.1.1", bytes: 900, files: 2 });
        if (command === "apply_update") {
          repaired = true;
          return Promise.resolve(false);
        }
        return invoke(command, args);
      };
    });
    await verify.click();
    await advance(page, 500);
    assert.equal(await page.locator(".settings-verified").textContent(), "Repaired 2 files.");
    await shot(page, "states-verified");
    await page.close();
  });
});
