import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, openPage, texts, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const sectionNames = (page) => texts(page.locator(".settings-entry > span:first-child"));
const current = (page) => page.locator(".settings-entry.current > span:first-child").textContent();

describe("settings", () => {
  it("opens on Account from the title bar, even after another section", async () => {
    const { page } = await openPage(browser);
    await page.locator(".rail-foot").getByRole("button", { name: "Sign in" }).click();
    await advance(page, 1_000);
    await page.locator(".rail-button", { hasText: "Settings" }).click();
    await page.locator(".settings-entry", { hasText: "Game" }).click();
    assert.equal(await current(page), "Game");
    await page.locator(".rail-button", { hasText: "Home" }).click();
    await page.locator(".account-chip").click();
    assert.equal(await current(page), "Account");
    assert.equal(await page.locator(".settings-account-name").textContent(), "Preview Driver");
    await shot(page, "settings-account-signed-in");
    await page.getByRole("button", { name: "Sign out" }).click();
    await page.getByText("Sign in with your Fernhaulers account").waitFor();
    await page.close();
  });

  it("keeps launch options at 200 characters, saved on every edit and across a reload", async () => {
    const { page } = await openPage(browser, { query: "#settings" });
    await page.locator(".settings-entry", { hasText: "Game" }).click();
    const options = page.getByRole("textbox", { name: "Launch options" });
    await options.fill("-nointro");
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem("fh.settings"))).launchOptions, "-nointro");
    await options.fill("x".repeat(198));
    await options.pressSequentially("xxxxx");
    assert.equal((await options.inputValue()).length, 200);
    await page.evaluate(() => sessionStorage.setItem("fh.keep", "1"));
    await page.reload();
    await advance(page, 400);
    await page.locator(".rail-button", { hasText: "Settings" }).click();
    await page.locator(".settings-entry", { hasText: "Game" }).click();
    assert.equal(await page.getByRole("textbox", { name: "Launch options" }).inputValue(), "x".repeat(200));
    await page.close();
  });

  it("switches the language at once and copies the diagnostics", async () => {
    const permissions = ["clipboard-read", "clipboard-write"];
    const { page } = await openPage(browser, { query: "#settings", permissions });
    await page.locator(".settings-entry", { hasText: "Launcher" }).click();
    await page.getByRole("radio", { name: "Türkçe" }).click();
    assert.deepEqual((await sectionNames(page)).slice(0, 2), ["Hesap", "Oyun"]);
    assert.equal(await page.locator(".settings-entry-hint").nth(2).textContent(), "TR");
    await page.getByRole("radio", { name: "English" }).click();
    await page.getByRole("switch", { name: "Start with Windows" }).click();
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem("fh.settings"))).startWithWindows, true);
    await page.locator(".settings-entry", { hasText: "Support" }).click();
    const block = await page.locator(".settings-diagnostics").textContent();
    assert.match(block, /^Fernhaulers launcher 0\.1\.14\nGame: ETS2 1\.53\nPlatform: .+/);
    await page.getByRole("button", { name: "Copy for a ticket" }).click();
    await page.getByRole("button", { name: "Copied" }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), block);
    await advance(page, 1_700);
    await page.getByRole("button", { name: "Copy for a ticket" }).waitFor();
    await page.close();
  });

  it("disables Verify now while an update downloads", async () => {
    const { page } = await openPage(browser, { query: "#settings" });
    await page.locator(".settings-entry", { hasText: "Game" }).click();
    const verify = page.getByRole("button", { name: "Verify now" });
    await advance(page, 1_000);
    assert.equal(await verify.isDisabled(), false);
    await page.locator(".main-button").click();
    await advance(page, 300);
    assert.equal(await verify.isDisabled(), true);
    assert.equal(await page.locator(".settings-facts .status-text").first().textContent(), "Updating");
    await page.close();
  });
});
