import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, cutRows, hostScript, laidOut, openPage, resize, shot, sizes, twelveServers, useBrowser } from "./views.mjs";

const browser = useBrowser();

describe("home", () => {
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

  // Busy evenings: five and six figures of drivers stay inside the live card at every size, and
  // a large screen keeps the view at a readable width in the middle.
  for (const size of sizes) {
    it(`fits large player counts into the live card at ${size.name}`, async () => {
      for (const [players, language, shown] of [[52_440, "tr", "52.440"], [152_440, "en", "152,440"]]) {
        const feed = hostScript().answers.feed;
        const servers = feed.servers.map((server, index) => ({ ...server, players: index === 0 ? players : 0 }));
        const { page, errors } = await openPage(browser, { settings: { language }, host: hostScript({ answers: { feed: { ...feed, servers } } }) });
        await resize(page, size);
        await advance(page, 1_000);
        await laidOut(page);
        const card = await page.locator(".home-live").evaluate((live) => {
          const inner = live.getBoundingClientRect();
          const inside = (element) => {
            const box = element.getBoundingClientRect();
            return box.left >= inner.left && box.right <= inner.right && element.scrollWidth <= element.clientWidth;
          };
          const count = live.querySelector(".home-live-count");
          return { text: count.textContent, count: inside(count), lines: inside(live.querySelector(".home-live-lines")) };
        });
        assert.deepEqual(card, { text: shown, count: true, lines: true }, `${shown} at ${size.name}`);
        const view = await page.locator(".view-host").evaluate((element) => {
          const box = element.getBoundingClientRect();
          const slot = element.parentElement.getBoundingClientRect();
          return { width: box.width, left: box.left - slot.left, right: slot.right - box.right };
        });
        assert.ok(view.width <= 1680, `the view is ${view.width} px wide at ${size.name}`);
        assert.ok(Math.abs(view.left - view.right) <= 1, `the view is off centre at ${size.name}`);
        if (size.name !== "1180x720") await shot(page, `home-count-${shown}-${size.name.replaceAll(" ", "-")}`);
        assert.deepEqual(errors, []);
        await page.close();
      }
    });
  }

  it("rests with whole rows in the live card at every size", async () => {
    for (const size of sizes) {
      const { page } = await openPage(browser, { host: twelveServers() });
      await resize(page, size);
      await advance(page, 1_000);
      await laidOut(page);
      assert.deepEqual(await cutRows(page, ".home-live-servers"), [], size.name);
      await page.close();
    }
  });
});
