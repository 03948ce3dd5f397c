import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { hostScript, openPage, texts, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();

describe("events", () => {
  it("groups by month in the feed's order and shows the selected event", async () => {
    const event = (id, title, departsAt) => ({
      id, kind: "event", title, summary: "A summary.", meetupAt: departsAt, departsAt, from: "Calais", to: "Lyon",
      server: "Europe #1", organiser: "Fernhaulers", going: 12, image: null, url: `https://example.test/${id}`,
    });
    const feed = { ...hostScript().answers.feed, events: [
      event("feb", "In February", "2027-02-10T18:00:00"),
      event("jan", "In January", "2027-01-10T18:00:00"),
    ] };
    const { page } = await openPage(browser, { query: "#events", host: hostScript({ answers: { feed } }) });
    await page.locator(".event-row").first().waitFor();
    assert.deepEqual(await texts(page.locator(".events-month")), ["February 2027", "January 2027"]);
    await page.locator(".event-row", { hasText: "In January" }).click();
    assert.equal(await page.locator(".event-title").textContent(), "In January");
    await page.getByRole("button", { name: "View event" }).click();
    assert.deepEqual(await page.evaluate(() => window.__opened), ["https://example.test/jan"]);
    await page.close();
  });

  it("fills the view with one empty card when nothing is planned", async () => {
    const { page } = await openPage(browser, { query: "#events", host: hostScript() });
    await page.getByText("Convoys and events from the website show here. Plan one on the website and it appears here.").waitFor();
    assert.equal(await page.locator(".events-list").count(), 0);
    await shot(page, "events-empty");
    await page.close();
  });
});
