// The built page in a real browser: preview mode, and the hosted client against a scripted
// bridge object injected the way the launcher injects its own.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { advance, serveDist, settled, shot, startBrowser } from "./harness.mjs";

let site;
let browser;

before(async () => {
  site = await serveDist();
  browser = await startBrowser();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

// With `clock`, the page's time moves only when the test advances it.
async function openPreview({ settings, clock = true, query = "" } = {}) {
  const page = await browser.newPage({ clock });
  await page.addInitScript((stored) => {
    if (stored) localStorage.setItem("fh.settings", stored);
    else localStorage.removeItem("fh.settings");
  }, settings ? JSON.stringify(settings) : null);
  await page.goto(site.url + query);
  await page.locator(".frame").waitFor();
  return page;
}

const mainButton = (page) => page.locator(".main-button");
const phase = (page) => mainButton(page).getAttribute("data-phase");

describe("preview page", () => {
  it("renders the dark English frame with the preview badge", async () => {
    const page = await openPreview();
    assert.equal(await page.evaluate(() => document.documentElement.className), "dark");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
    assert.equal(await page.locator(".preview-badge").textContent(), "Preview data");
    assert.deepEqual(await page.locator(".rail-views .rail-button span").allTextContents(), [
      "Home", "Servers", "Events", "News", "VTC", "Settings",
    ]);
    await advance(page, 400);
    await page.getByText("Connected to 127.0.0.1").waitFor();
    assert.match(await page.locator(".picker-button").textContent(), /Europe #1.*0\/3,500/);
    await advance(page, 1_000);
    assert.equal(await phase(page), "update");
    await shot(page, "frame-dark-en");
    await page.close();
  });

  it("renders light and Turkish from the stored settings, live texts included", async () => {
    const page = await openPreview({ settings: { theme: "light", language: "tr" } });
    assert.equal(await page.evaluate(() => document.documentElement.className), "");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "tr");
    assert.equal(await page.locator(".rail-views .rail-button span").first().textContent(), "Ana sayfa");
    assert.equal(await page.locator(".status-headline").textContent(), "Kontrol ediliyor…");
    await advance(page, 400);
    await page.getByText("127.0.0.1’a bağlı").waitFor();
    await advance(page, 1_000);
    assert.equal(await page.locator(".status-headline").textContent(), "Güncelleme var");
    assert.equal(await mainButton(page).textContent(), "Güncelle");
    assert.match(await page.locator(".status-detail").textContent(), /^v0\.1\.1 · 38,4 MB$/);
    await shot(page, "frame-light-tr");
    await page.close();
  });

  it("plays through update, download, ready, sign-in and launch", async () => {
    const page = await openPreview();
    const seen = [];
    await advance(page, 1_300);
    assert.equal(await phase(page), "update");
    await mainButton(page).click();
    await advance(page, 1_000);
    seen.push(await phase(page));
    const progress = page.getByRole("progressbar");
    const value = Number(await progress.getAttribute("aria-valuenow"));
    assert.ok(value > 0 && value < 100, `progress ${value}`);
    assert.match(await page.locator(".status-detail").textContent(), /MB \/ 38\.4 MB · \d+(\.\d)? MB\/s · \ds left/);
    await shot(page, "preview-downloading");
    await advance(page, 3_100);
    seen.push(await phase(page));
    await advance(page, 900);
    seen.push(await phase(page));
    // Signed out: the ready bar asks for the account first.
    assert.equal(await mainButton(page).textContent(), "Sign in");
    await mainButton(page).click();
    await advance(page, 100);
    assert.equal(await page.locator(".rail-foot .rail-button").last().textContent(), "…");
    await advance(page, 900);
    assert.equal(await mainButton(page).textContent(), "Play");
    assert.equal(await page.locator(".account-chip-name").textContent(), "Preview Driver");
    await shot(page, "preview-ready");
    await mainButton(page).click();
    await settled(page);
    const steps = [];
    for (let i = 0; i < 3; i++) {
      steps.push(await page.locator(".status-headline").textContent());
      await advance(page, 1_100);
    }
    seen.push(await phase(page));
    assert.equal(await mainButton(page).textContent(), "Fernhaulers is running");
    await shot(page, "preview-running");
    await advance(page, 6_000);
    seen.push(await phase(page));
    assert.deepEqual(seen, ["downloading", "verifying", "ready", "running", "ready"]);
    assert.deepEqual(steps, ["Starting the game", "Loading Fernhaulers", "Connecting to the server"]);
    const joins = await page.evaluate(() => JSON.parse(localStorage.getItem("fh.settings")).joins);
    assert.deepEqual(joins, ["eu-1"]);
    await page.close();
  });

  it("shows a tooltip below an element near the top of the window", async () => {
    const page = await openPreview({ clock: false });
    const badge = page.locator(".preview-badge");
    await badge.hover();
    const tip = page.getByRole("tooltip");
    await tip.waitFor();
    assert.equal(await tip.textContent(), "This is the interface preview: servers, news and the account are placeholders.");
    const [b, t] = [await badge.boundingBox(), await tip.boundingBox()];
    assert.ok(t.y >= b.y + b.height + 7, `tip at ${t.y}, badge ends at ${b.y + b.height}`);
    assert.ok(t.x >= 8);
    await shot(page, "tooltip-below");
    await page.close();
  });

  it("opens the server picker above the button and closes it with Escape", async () => {
    const page = await openPreview();
    await advance(page, 400);
    await page.locator(".picker-button").click();
    const list = page.getByRole("listbox");
    await list.waitFor();
    await list.evaluate((element) => Promise.all(element.getAnimations().map((a) => a.finished)));
    assert.deepEqual(await list.locator(".picker-name").allTextContents(), ["Europe #1", "Europe #2", "Türkiye #1"]);
    const [l, bt] = [await list.boundingBox(), await page.locator(".picker-button").boundingBox()];
    assert.ok(l.y + l.height <= bt.y - 7);
    await shot(page, "server-picker");
    await page.keyboard.press("Escape");
    await list.waitFor({ state: "detached" });
    // Choosing an offline server leaves Play without action and says so.
    await page.locator(".picker-button").click();
    await list.getByText("Europe #2").click();
    assert.equal(await page.locator(".picker-button .picker-name").textContent(), "Europe #2");
    await page.close();
  });

  it("follows the system theme live and honours reduced motion", async () => {
    const page = await browser.newPage();
    await page.emulateMedia({ colorScheme: "light", reducedMotion: "reduce" });
    await page.addInitScript(() => localStorage.setItem("fh.settings", JSON.stringify({ theme: "system" })));
    await page.goto(site.url);
    await page.locator(".frame").waitFor();
    const isDark = () => page.evaluate(() => document.documentElement.classList.contains("dark"));
    assert.equal(await isDark(), false);
    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForFunction(() => document.documentElement.classList.contains("dark"));
    const duration = await page.locator(".view").evaluate((element) => getComputedStyle(element).animationDuration);
    assert.equal(duration, "0.001s");
    await page.close();
  });

  it("opens the view named by the address fragment", async () => {
    const page = await openPreview({ query: "#servers" });
    assert.equal(await page.locator(".view").getAttribute("data-view"), "servers");
    await page.close();
  });
});

// Scripted host answers for the hosted client, one scenario per launch phase.
function hostScript(scenario) {
  const answers = {
    load_settings: JSON.stringify({ language: "en" }),
    feed: {
      release: { version: "0.1.1", gameVersion: "1.53" },
      servers: [{ id: "eu-1", game: "ets2", name: "Europe #1", location: "Gravelines", country: "FR", online: true,
        players: 12, slots: 3500, host: "192.0.2.1", port: 42420, planned: false, collisions: true,
        syncedWeather: true, speedLimit: null }],
      news: [], events: [],
    },
    game: { id: "ets2", found: true, path: "/games/ets2", version: "1.53.1.0" },
    send_compat: null, game_state: "none", steam_state: "ok", starter_found: true,
    update_status: { needed: false, version: "0.1.1", bytes: 0 },
    account: { id: 7, name: "Ada Lovelace", handle: "ada", avatar: null, memberSince: "2025-01-01T00:00:00Z", role: { name: "Driver", color: "#54c98b" }, company: null },
    ping: 31, pending_crash: null, apply_update: "hold",
    ...scenario.answers,
  };
  return {
    answers,
    failures: scenario.failures ?? {},
    failedVersion: scenario.failedVersion ?? null,
    pickedFolder: scenario.pickedFolder ?? null,
  };
}

function injectHost(script) {
  window.__hostCalls = [];
  if (script.failedVersion) localStorage.setItem("fernhaulers.failedGameVersion", script.failedVersion);
  else localStorage.removeItem("fernhaulers.failedGameVersion");
  window.__FERNHAULERS__ = {
    invoke(command, args) {
      window.__hostCalls.push([command, args]);
      if (command in script.failures) return Promise.reject(script.failures[command]);
      // The host keeps what the page saves, as launcher.json does.
      if (command === "save_settings") script.answers.load_settings = args.json;
      const answer = script.answers[command];
      if (answer === "hold") return new Promise(() => {});
      return Promise.resolve(answer === undefined ? null : JSON.parse(JSON.stringify(answer)));
    },
    listen: () => Promise.resolve(() => {}),
    window: { minimize: async () => {}, close: async () => {}, startDragging: async () => {}, toggleMaximize: async () => {} },
    // Discord is not on the web site, so the launcher refuses to open it.
    openUrl: () => Promise.reject("The address is not allowed."),
    pickFolder: async () => script.pickedFolder ?? null,
  };
}

describe("hosted page", () => {
  const scenarios = [
    ["ready", {}, "Play", "Ready to drive"],
    ["gameMissing", { answers: { game: { id: "ets2", found: false, path: null, version: null } } }, "Choose folder", "ETS2 not found"],
    ["unsupported", { failedVersion: "1.52.0", answers: { game: { id: "ets2", found: true, path: "/g", version: "1.52.0" } } },
      "Do you need help?", "ETS2 version not supported1.52.0"],
    ["downloading", { answers: { update_status: { needed: true, version: "0.1.2", bytes: 38400000 } } }, "0%", "Downloading 0%"],
    ["running", { answers: { game_state: "fernhaulers" } }, "Fernhaulers is running", "Fernhaulers is running"],
    ["blocked", { answers: { steam_state: "signed_out" } }, "Waiting for Steam", "Steam"],
    ["unavailable", { answers: { feed: { release: null, servers: [], news: [], events: [] }, starter_found: false } }, "Play", "Not available yet"],
    ["error", { failures: { feed: "The website could not be reached." } }, "Try again", "Something went wrong"],
    ["checking", { answers: { game: "hold" } }, "Checking…", "Checking…"],
  ];

  it("asks the feed and the game with the stored language and folder from the first request on", async () => {
    const page = await browser.newPage();
    const stored = JSON.stringify({ language: "tr", gamePath: "/mnt/ets2" });
    await page.addInitScript(injectHost, hostScript({ answers: { load_settings: stored } }));
    await page.goto(site.url);
    await page.locator('.main-button[data-phase="ready"]').waitFor();
    const calls = await page.evaluate(() => window.__hostCalls);
    assert.deepEqual(calls.find(([c]) => c === "feed")[1], { lang: "tr" });
    assert.deepEqual(calls.find(([c]) => c === "game")[1], { path: "/mnt/ets2" });
    assert.equal(await mainButton(page).textContent(), "Oyna");
    await page.close();
  });

  it("logs a refused address through the launcher's UI log", async () => {
    const page = await browser.newPage();
    await page.addInitScript(injectHost, hostScript({}));
    await page.goto(site.url);
    await page.locator('.main-button[data-phase="ready"]').waitFor();
    await page.getByRole("button", { name: "Discord" }).click();
    await page.waitForFunction(() => window.__hostCalls.some(([c]) => c === "log_ui_error"));
    const logged = await page.evaluate(() => window.__hostCalls.filter(([c]) => c === "log_ui_error").map(([, a]) => a));
    assert.deepEqual(logged, [{ message: "promise: The address is not allowed." }]);
    await page.close();
  });

  it("keeps a chosen game folder through later saves", async () => {
    const page = await browser.newPage();
    const missing = { game: { id: "ets2", found: false, path: null, version: null } };
    await page.addInitScript(injectHost, hostScript({ answers: missing, pickedFolder: "/mnt/picked" }));
    await page.goto(site.url);
    await mainButton(page).and(page.locator('[data-phase="gameMissing"]')).click();
    await page.waitForFunction(() => window.__hostCalls.filter(([c]) => c === "load_settings").length >= 3);
    await page.locator(".picker-button").click();
    await page.getByRole("option", { name: /Europe #1/ }).click();
    const saves = await page.evaluate(() =>
      window.__hostCalls.filter(([c]) => c === "save_settings").map(([, a]) => JSON.parse(a.json)),
    );
    assert.equal(saves.at(-1).gamePath, "/mnt/picked");
    const games = await page.evaluate(() => window.__hostCalls.filter(([c]) => c === "game").map(([, a]) => a.path));
    assert.equal(games.at(-1), "/mnt/picked");
    await page.close();
  });

  it("offers Play without action while the play server is down", async () => {
    const page = await browser.newPage();
    const script = hostScript({});
    script.answers.feed.servers[0].online = false;
    await page.addInitScript(injectHost, script);
    await page.goto(site.url);
    await page.locator('.main-button[data-phase="ready"]').waitFor();
    assert.equal(await mainButton(page).textContent(), "Play");
    assert.match(await mainButton(page).getAttribute("class"), /look-primaryOff/);
    assert.equal(await page.locator(".status-headline").textContent(), "Offline");
    assert.equal(await page.locator(".status-detail").textContent(), "Choose a server");
    // The button says it is disabled; a forced press still must not start anything.
    await mainButton(page).click({ force: true });
    await settled(page);
    assert.equal(await page.evaluate(() => window.__hostCalls.filter(([c]) => c === "play").length), 0);
    assert.equal(await phase(page), "ready");
    await page.close();
  });

  for (const [expected, scenario, label, headline] of scenarios) {
    it(`reaches ${expected}`, async () => {
      const page = await browser.newPage();
      await page.addInitScript(injectHost, hostScript(scenario));
      await page.goto(site.url);
      await page.locator(`.main-button[data-phase="${expected}"]`).waitFor();
      assert.equal(await mainButton(page).textContent(), label);
      assert.equal((await page.locator(".status-headline").textContent()).trim(), headline);
      assert.equal(await page.locator(".preview-badge").count(), 0);
      if (expected === "error") await shot(page, "hosted-error");
      if (expected === "ready") {
        await shot(page, "hosted-ready");
        await mainButton(page).click();
        await page.locator('.main-button[data-phase="running"]').waitFor();
        const calls = await page.evaluate(() => window.__hostCalls.filter(([c]) => c === "play").map(([, a]) => a));
        assert.deepEqual(calls, [{ host: "192.0.2.1", port: 42420, gameFolder: null, options: "" }]);
      }
      await page.close();
    });
  }
});
