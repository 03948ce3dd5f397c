// The browser wait of a sign-in, shown where the player pressed Sign in.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, hostScript, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const account = { id: 7, name: "Ada Lovelace", handle: "ada", avatar: null, memberSince: "2025-01-01T00:00:00Z", role: null, company: null };
const waitLine = "Approve the sign-in in the browser that opened. The launcher waits up to five minutes.";
const signIns = (page) => page.evaluate(() => window.__hostCalls.filter(([name]) => name === "sign_in").length);

// Each place: how to open it, the Sign in control there and the element the wait shows in.
const places = [
  { name: "rail", open: async () => {}, press: (page) => page.locator(".rail-foot").getByRole("button", { name: "Sign in" }), within: ".rail" },
  { name: "play bar", open: async () => {}, press: (page) => page.locator(".main-button"), within: ".play-bar" },
  {
    name: "settings",
    open: (page) => page.locator(".rail-button", { hasText: "Settings" }).click(),
    press: (page) => page.locator(".settings-signed-out").getByRole("button", { name: "Sign in" }),
    within: ".settings-signed-out",
  },
  {
    name: "companies",
    open: (page) => page.locator(".rail-button", { hasText: "VTC" }).click(),
    press: (page) => page.locator(".vtc-actions").getByRole("button", { name: "Sign in" }),
    within: ".vtc-panel",
  },
];

describe("waiting for the browser", () => {
  for (const place of places) {
    it(`shows the wait beside the ${place.name}'s Sign in, and only there`, async () => {
      const { page } = await openPage(browser, { host: hostScript({ held: ["sign_in"] }) });
      await place.open(page);
      await place.press(page).click();
      await advance(page, 100);
      const waits = page.locator(".sign-in-waiting");
      assert.equal(await waits.count(), 1);
      assert.equal(await page.locator(place.within).locator(".sign-in-waiting p").textContent(), waitLine);
      await shot(page, `signin-waiting-${place.name.replace(" ", "-")}`);
      // Open the page again: a fresh sign-in opens the connect page anew.
      await waits.getByRole("button", { name: "Open the page again" }).click();
      await advance(page, 100);
      assert.equal(await signIns(page), 2);
      // The approval of the latest one signs the player in and ends the wait.
      await page.evaluate((answer) => window.__settle("sign_in", { answer }), account);
      await advance(page, 100);
      assert.equal(await waits.count(), 0);
      assert.equal(await page.locator(".account-chip").count(), 1);
      await page.close();
    });
  }

  it("stops waiting on Cancel, and a new Sign in starts again", async () => {
    const { page } = await openPage(browser, { settings: { language: "tr" }, host: hostScript({ held: ["sign_in"] }) });
    await page.locator(".rail-foot").getByRole("button", { name: "Giriş yap" }).click();
    await advance(page, 100);
    await page.locator(".sign-in-waiting").getByRole("button", { name: "Vazgeç" }).click();
    assert.equal(await page.locator(".sign-in-waiting").count(), 0);
    const rail = page.locator(".rail-foot").getByRole("button", { name: "Giriş yap" });
    assert.equal(await rail.isEnabled(), true);
    await rail.click();
    await advance(page, 100);
    assert.equal(await signIns(page), 2);
    await page.close();
  });
});
