// The play bar at the sizes players meet: every status is readable in full (on its lines or in
// its tip), its controls stay whole and inside the window, and the server picker fits the
// window and works from the keyboard.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, cutRows, hostScript, laidOut, openPage, resize, shot, sizes, twelveServers, useBrowser } from "./views.mjs";

const browser = useBrowser();
const account = { id: 7, name: "Ada Driver", handle: "ada", avatar: null, memberSince: "2025-01-01T00:00:00Z", role: null, company: null };
const release = (gameVersion) => ({ ...hostScript().answers.feed, release: { version: "0.1.1", gameVersion } });
const game = (version) => ({ id: "ets2", found: true, path: "/games/ets2", version });
const refused = (version) => ({ gameVersion: version, supported: false });

// Launch states whose status carries the longest texts, each with the host answers that lead to it.
const states = {
  "not supported yet": { feed: release(""), game: game("1.54.1.0"), send_compat: refused("1.54.1.0") },
  "older game": { game: game("1.52.0.0"), send_compat: refused("1.52.0.0") },
  "newer game": { game: game("1.54.1.0"), send_compat: refused("1.54.1.0") },
  "changed files": { game: game("1.53.1.0"), send_compat: refused("1.53.1.0") },
  "another program": { send_compat: { ...refused("1.53.1.0"), reason: "changed" }, account },
  "game missing": { game: { id: "ets2", found: false, path: null, version: null } },
  "steam signed out": { steam_state: "signed_out" },
  "game running alone": { game_state: "ets2" },
};
const failing = { game: "Fernhaulers could not read the game folder because another program holds its files open." };

// Each line of the status as the player sees it: its whole text, whether it is cut, its tip and
// whether the keyboard stops on it; and where the bar's parts lie.
const readBar = (page) =>
  page.evaluate(() => {
    const rect = (element) => {
      const { left, right, top, bottom } = element.getBoundingClientRect();
      return { left, right, top, bottom };
    };
    const lines = [...document.querySelectorAll(".status-headline, .status-detail-text")].map((line) => ({
      text: line.textContent.trim(),
      cut: [line, ...line.querySelectorAll("*")].some(
        (part) => part.scrollHeight > part.clientHeight + 1 || part.scrollWidth > part.clientWidth + 1,
      ),
      tip: line.getAttribute("data-tip"),
      focusable: line.tabIndex === 0,
    }));
    const parts = [".server-picker", ".status-block", ".game-switch", ".main-button"].map((selector) =>
      rect(document.querySelector(selector)),
    );
    const logs = document.querySelector(".status-detail .text-link");
    return {
      lines,
      parts,
      logs: logs && { ...rect(logs), whole: logs.scrollWidth <= logs.clientWidth, block: rect(document.querySelector(".status-block")) },
      viewport: { width: innerWidth, height: innerHeight },
    };
  });

async function checkBar(page, where) {
  const bar = await readBar(page);
  for (const line of bar.lines) {
    assert.ok(line.text !== "", `${where}: an empty status line`);
    if (line.cut) {
      // The tip puts a space between the parts of a line (a tag and a version).
      assert.equal(line.tip?.replace(/\s+/g, ""), line.text.replace(/\s+/g, ""), `${where}: "${line.text}" is cut without its whole text as a tip`);
      assert.ok(line.focusable, `${where}: "${line.text}" is cut and the keyboard cannot reach it`);
    } else {
      assert.equal(line.tip, null, `${where}: "${line.text}" fits, yet has a tip`);
    }
  }
  for (const [index, part] of bar.parts.entries()) {
    assert.ok(part.left >= 0 && part.right <= bar.viewport.width + 0.5, `${where}: part ${index} leaves the window`);
    if (index > 0) assert.ok(part.left >= bar.parts[index - 1].right, `${where}: parts ${index - 1} and ${index} overlap`);
  }
  if (bar.logs) {
    assert.ok(bar.logs.whole, `${where}: "Open logs" is cut`);
    assert.ok(bar.logs.right <= bar.logs.block.right + 0.5 && bar.logs.bottom <= bar.logs.block.bottom + 0.5, `${where}: "Open logs" lies outside the status`);
  }
  return bar;
}

// Tabs from the picker through the status to the game switch; every cut line is a stop whose tip
// shows its whole text.
async function tabThroughStatus(page, bar, where) {
  await page.locator(".picker-button").focus();
  const cut = bar.lines.filter((line) => line.cut);
  for (const line of cut) {
    await page.keyboard.press("Tab");
    await advance(page, 0);
    assert.equal(await page.evaluate(() => document.activeElement.textContent.trim()), line.text, `${where}: Tab order`);
    assert.equal(await page.locator('[role="tooltip"]').textContent(), line.tip, `${where}: tip on focus`);
    await page.keyboard.press("Escape");
    await advance(page, 0);
    assert.equal(await page.locator('[role="tooltip"]').count(), 0, `${where}: Escape puts the tip away`);
  }
}

describe("play bar", () => {
  for (const size of sizes) {
    for (const language of ["en", "tr"]) {
      it(`shows every status whole at ${size.name} in ${language}`, async () => {
        for (const [index, [name, answers]] of [...Object.entries(states), ["failure", null]].entries()) {
          const theme = index % 2 ? "light" : "dark";
          const host = answers ? hostScript({ answers }) : hostScript({ failures: failing });
          const { page, errors } = await openPage(browser, { settings: { language, theme }, host });
          await resize(page, size);
          await advance(page, 2_000);
          await laidOut(page);
          const where = `${name} at ${size.name} in ${language}`;
          const bar = await checkBar(page, where);
          assert.equal(bar.logs !== null, answers === null, `${where}: "Open logs" only with a failure`);
          if (where === "newer game at 1024x640 in tr") assert.equal(bar.lines[0].tip, "ETS2 sürümü desteklenmiyor 1.54.1.0");
          await tabThroughStatus(page, bar, where);
          if (size.name === "1024x640") await shot(page, `playbar-${name.replaceAll(" ", "-")}-${language}-${size.name}`);
          assert.deepEqual(errors, []);
          await page.close();
        }
      });
    }
  }

  // Twelve servers, the play server last: the list fits between the button and the window's top
  // and scrolls, the keys move through it and keep the option they reach in view, and Escape or
  // a pick leaves the focus on the button.
  const base = twelveServers();
  const twelve = { ...base, answers: { ...base.answers, account } };
  const keep = { joins: ["s12", "s12", "s12"], server: "s12" };

  for (const size of sizes) {
    it(`fits twelve servers into the window and moves through them with the keys at ${size.name}`, async () => {
      for (const language of ["en", "tr"]) {
        const where = `${size.name} in ${language}`;
        const { page, errors } = await openPage(browser, { settings: { language, theme: "dark", ...keep }, host: twelve });
        await resize(page, size);
        const button = page.locator(".picker-button");
        await button.focus();
        await page.keyboard.press("ArrowUp");
        const list = page.getByRole("listbox");
        await laidOut(page);
        const shown = () =>
          list.evaluate((element) => {
            const box = element.getBoundingClientRect();
            const active = element.querySelector('[aria-selected="true"]');
            const row = active.getBoundingClientRect();
            return {
              top: box.top,
              bottom: box.bottom,
              buttonTop: document.querySelector(".picker-button").getBoundingClientRect().top,
              active: active.querySelector(".picker-name").textContent,
              activeInView: row.top >= box.top - 0.5 && row.bottom <= box.bottom + 0.5,
              pointedAt: document.querySelector(".picker-button").getAttribute("aria-activedescendant") === active.id,
              focusOnButton: document.activeElement === document.querySelector(".picker-button"),
            };
          });
        let now = await shown();
        assert.ok(now.top >= 0 && now.bottom <= now.buttonTop, `${where}: the list leaves the window (${now.top} to ${now.bottom})`);
        assert.deepEqual([now.active, now.activeInView, now.pointedAt, now.focusOnButton], ["Europe #12", true, true, true], where);
        assert.deepEqual(await cutRows(page, '[role="listbox"]'), [], `${where}: rows cut at rest`);
        if (size.name === "1024x640") await shot(page, `picker-twelve-${language}`);
        for (const [key, name] of [["Home", "Europe #1"], ["ArrowDown", "Europe #2"], ["End", "Europe #12"], ["ArrowUp", "Europe #11"], ["PageUp", "Europe #6"]]) {
          await page.keyboard.press(key);
          await advance(page, 0);
          now = await shown();
          assert.deepEqual([now.active, now.activeInView, now.pointedAt], [name, true, true], `${where}: after ${key}`);
        }
        await page.keyboard.press("Escape");
        await list.waitFor({ state: "detached" });
        assert.equal(await button.evaluate((element) => element === document.activeElement), true, `${where}: focus after Escape`);
        assert.equal(await button.locator(".picker-name").textContent(), "Europe #12");
        await page.keyboard.press("ArrowDown");
        await page.keyboard.press("Home");
        await page.keyboard.press("Enter");
        await list.waitFor({ state: "detached" });
        assert.equal(await button.locator(".picker-name").textContent(), "Europe #1");
        assert.equal(await button.evaluate((element) => element === document.activeElement), true, `${where}: focus after a pick`);
        const saved = await page.evaluate(() =>
          window.__hostCalls.filter(([command]) => command === "save_settings").map(([, args]) => JSON.parse(args.json).server),
        );
        assert.equal(saved.at(-1), "s1");
        // A pick with the pointer leaves the focus on the button too.
        await button.click();
        await list.getByRole("option", { name: /Europe #2\b/ }).click();
        assert.equal(await button.locator(".picker-name").textContent(), "Europe #2");
        assert.equal(await button.evaluate((element) => element === document.activeElement), true, `${where}: focus after a click`);
        assert.deepEqual(errors, []);
        await page.close();
      }
    });
  }
});
