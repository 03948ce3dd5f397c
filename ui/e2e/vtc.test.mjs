import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, hostScript, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const account = (company) => ({ id: 7, name: "Ada Lovelace", handle: "ada", avatar: null,
  memberSince: "2025-01-01T00:00:00Z", role: { name: "Driver", color: "#54c98b" }, company });

describe("vtc", () => {
  it("offers sign-in only while signed out", async () => {
    const { page } = await openPage(browser, { query: "#companies" });
    const signIn = page.locator(".vtc-actions").getByRole("button", { name: "Sign in" });
    await signIn.click();
    assert.equal(await page.locator(".vtc-actions").getByRole("button", { name: "Signing in…" }).isDisabled(), true);
    await advance(page, 1_000);
    assert.equal(await page.locator(".vtc-actions button").count(), 2);
    await page.close();
  });

  it("shows the account's company with its letters when it has no logo", async () => {
    const company = { name: "Nordic Haulage", tag: null, handle: "nordic", logo: null, banner: null };
    const { page } = await openPage(browser, { query: "#companies", host: hostScript({ answers: { account: account(company) } }) });
    await page.getByText("Your company").waitFor();
    assert.equal(await page.locator(".vtc-logo").textContent(), "NOR");
    await page.getByRole("button", { name: "Open company page" }).click();
    assert.match((await page.evaluate(() => window.__opened))[0], /\/vtc\/nordic$/);
    await shot(page, "vtc-company");
    await page.close();
  });
});
