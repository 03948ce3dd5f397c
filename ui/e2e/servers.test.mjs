import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, cutRows, hostScript, laidOut, looks, openPage, resize, sizes, texts, shot, twelveServers, useBrowser } from "./views.mjs";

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
    assert.deepEqual(await texts(page.locator(".server-row-ping")), ["40 ms", "20 ms"]);
    await order.click();
    await page.getByRole("option", { name: "Lowest ping" }).click();
    assert.deepEqual(await rowNames(page), ["Nearby", "Busy", "Resting"]);
    assert.equal(await order.textContent(), "Lowest ping");
    // The themed list from the keyboard: it opens under the button, the keys move through it,
    // and focus never leaves the button.
    await order.focus();
    await page.keyboard.press("ArrowDown");
    const list = page.getByRole("listbox", { name: "Order" });
    const [button, box] = [await order.boundingBox(), await list.boundingBox()];
    assert.ok(box.y >= button.y + button.height, "the order list opens under its button");
    assert.equal(await list.locator('[aria-selected="true"]').textContent(), "Lowest ping");
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await list.waitFor({ state: "detached" });
    assert.deepEqual(await rowNames(page), ["Busy", "Nearby", "Resting"]);
    assert.equal(await order.textContent(), "Most players");
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), "Order");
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
    // It only selects, and says so; chosen from the keyboard, the focus stays on it.
    await page.getByRole("button", { name: "Select for Play" }).focus();
    await page.keyboard.press("Enter");
    const chosen = page.getByRole("button", { name: "Selected for Play" });
    assert.equal(await chosen.isDisabled(), true);
    assert.equal(await chosen.evaluate((element) => element === document.activeElement), true);
    assert.equal(await page.locator(".main-button").getAttribute("data-phase"), "ready");
    assert.equal(await page.locator(".picker-button .picker-name").textContent(), "Busy");
    await page.locator(".server-row", { hasText: "Resting" }).click();
    await shot(page, "servers-offline-details");
    await page.close();
  });

  // The choice of the play server stays in view at every size, its label whole.
  for (const size of sizes) {
    it(`keeps Select for Play in view at ${size.name}`, async () => {
      for (const look of looks) {
        const { page, errors } = await openPage(browser, { query: "#servers", host: hostScript(), settings: look });
        await resize(page, size);
        await page.locator(".server-row", { hasText: "Busy" }).click();
        await advance(page, 1_000);
        await laidOut(page);
        const where = `${look.language}, ${look.theme}, ${size.name}`;
        const seen = await page.locator(".server-details-actions .button").first().evaluate((button) => {
          const box = button.getBoundingClientRect();
          const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
          return {
            inside: box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth,
            onTop: button.contains(hit),
            whole: button.scrollWidth <= button.clientWidth,
          };
        });
        assert.deepEqual(seen, { inside: true, onTop: true, whole: true }, where);
        if (size.name !== "2560x1440") await shot(page, `servers-${look.language}-${look.theme}-${size.name.replaceAll(" ", "-")}`);
        assert.deepEqual(errors, []);
        await page.close();
      }
    });
  }

  it("rests with whole rows in the list at every size", async () => {
    for (const size of sizes) {
      const { page } = await openPage(browser, { query: "#servers", host: twelveServers() });
      await resize(page, size);
      await advance(page, 1_000);
      await laidOut(page);
      assert.deepEqual(await cutRows(page, ".servers-list"), [], size.name);
      assert.ok((await page.locator(".servers-list").evaluate((list) => list.clientHeight)) > 0, size.name);
      await page.close();
    }
  });
});
