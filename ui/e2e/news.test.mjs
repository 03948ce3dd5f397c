import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, hostScript, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();

describe("news", () => {
  it("copies the featured post's link and says so for 1.6 seconds", async () => {
    const permissions = ["clipboard-read", "clipboard-write"];
    const { page } = await openPage(browser, { query: "#news", permissions });
    await page.getByRole("button", { name: "Copy link" }).click();
    await page.getByRole("button", { name: "Copied" }).waitFor();
    assert.match(await page.evaluate(() => navigator.clipboard.readText()), /\/changelog$/);
    await advance(page, 1_500);
    assert.equal(await page.getByRole("button", { name: "Copied" }).count(), 1);
    await advance(page, 200);
    await page.getByRole("button", { name: "Copy link" }).waitFor();
    await page.close();
  });

  it("shows the empty card without posts and the side column's line without releases", async () => {
    const { page } = await openPage(browser, { query: "#news", host: hostScript() });
    await page.getByText("No news yet").waitFor();
    await shot(page, "news-empty");
    await page.close();

    const post = (id, kind) => ({ id, kind, title: id, summary: "", publishedAt: "2026-12-01T10:00:00Z",
      url: `https://example.test/${id}`, image: null });
    const feed = { ...hostScript().answers.feed, news: [post("first", "changelog"), post("second", "news")] };
    const second = await openPage(browser, { query: "#news", host: hostScript({ answers: { feed } }) });
    await second.page.getByText("No other releases or announcements yet.").waitFor();
    await second.page.locator(".news-row", { hasText: "second" }).click();
    assert.deepEqual(await second.page.evaluate(() => window.__opened), ["https://example.test/second"]);
    await second.page.close();
  });
});
