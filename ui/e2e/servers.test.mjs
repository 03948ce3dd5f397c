import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { hostScript, openPage, texts, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const rowNames = (page) => texts(page.locator(".server-row-name"));

describe("servers", () => {
  it("searches by name, location and country", async () => {
    const { page } = await openPage(browser, { query: "#servers" });
    const search = page.getByRole("searchbox", { name: "Search servers" });
    await search.fill("tr");
    assert.deepEqual(await rowNames(page), ["Türkiye #1"]);
    // Europe #1 is still the highlighted server, so its details stay while its row is hidden.
    assert.equal(await page.locator(".server-details-name").textContent(), "Europe #1");
    await search.fill(" FR ");
    assert.deepEqual(await rowNames(page), ["Europe #1", "Europe #2"]);
    await search.fill("nowhere");
    assert.deepEqual(await rowNames(page), []);
    await page.close();
  });

  it("orders by the recommendation, players and ping, online servers first", async () => {
    const { page } = await openPage(browser, { query: "#servers", host: hostScript() });
    await page.locator(".server-row").first().waitFor();
    const order = page.getByRole("combobox", { name: "Order" });
    assert.deepEqual(await rowNames(page), ["Busy", "Nearby", "Resting"]);
    await order.selectOption({ label: "Lowest ping" });
    assert.deepEqual(await rowNames(page), ["Nearby", "Busy", "Resting"]);
    await order.selectOption({ label: "Most players" });
    assert.deepEqual(await rowNames(page), ["Busy", "Nearby", "Resting"]);
    await page.close();
  });

  it("picks the highlighted server for Play and shows its speed limits", async () => {
    const { page } = await openPage(browser, { query: "#servers", host: hostScript() });
    await page.locator(".server-row", { hasText: "Busy" }).click();
    assert.equal(await page.locator(".server-details-name").textContent(), "Busy");
    assert.deepEqual(
      await page.locator(".speed-sign").evaluateAll((signs) => signs.map((sign) => sign.getAttribute("aria-label"))),
      ["In towns: 50 km/h", "Outside towns: 90 km/h"],
    );
    const fill = await page.locator(".server-details .fill-bar-fill").evaluate((bar) => parseFloat(bar.style.width));
    assert.ok(Math.abs(fill - (3000 / 3500) * 100) < 0.01, `fill ${fill}`);
    await page.getByRole("button", { name: "Play on this server" }).click();
    assert.equal(await page.getByRole("button", { name: "Selected for Play" }).isDisabled(), true);
    assert.equal(await page.locator(".picker-button .picker-name").textContent(), "Busy");
    await page.locator(".server-row", { hasText: "Resting" }).click();
    await shot(page, "servers-offline-details");
    await page.close();
  });
});
