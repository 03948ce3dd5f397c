import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { shot } from "./harness.mjs";
import { hostScript, looks, openPage, texts, useBrowser } from "./views.mjs";

const browser = useBrowser();

describe("events", () => {
  for (const look of looks) {
    it(`renders the sample events in ${look.language}, ${look.theme}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look, query: "#events" });
      const headings = await texts(page.locator(".events-month"));
      assert.ok(headings.length >= 1 && headings.length <= 3, `month headings ${headings}`);
      assert.equal(await page.locator(".event-row").count(), 4);
      assert.equal(await page.locator(".event-title").textContent(), "Preview: an evening convoy");
      assert.match(await page.locator(".event-route").textContent(),
        look.language === "tr" ? /Köln → Hamburg · Düzenleyen: Preview Company/ : /Köln → Hamburg · Hosted by Preview Company/);
      await shot(page, `events-${look.language}-${look.theme}`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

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
