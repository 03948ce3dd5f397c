import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { hostScript, openPage, shot, useBrowser } from "./views.mjs";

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
});
