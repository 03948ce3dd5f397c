import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, hostScript, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const dialog = (page) => page.getByRole("dialog");

describe("crash dialog", () => {
  it("traps focus and closes after Don't send", async () => {
    const { page } = await openPage(browser, { query: "?crash=stopped" });
    const card = dialog(page);
    await card.waitFor();
    for (let i = 0; i < 6; i += 1) {
      await page.keyboard.press("Tab");
      assert.equal(await page.evaluate(() => !!document.activeElement?.closest("[role=dialog]")), true);
    }
    await card.getByRole("button", { name: "Don’t send" }).click();
    await advance(page, 1_000);
    assert.equal(await card.count(), 0);
    await page.close();
  });

  for (const way of ["Escape", "Ask me later"]) {
    it(`leaves the reports waiting when put off with ${way}`, async () => {
      const crash = { kind: "game-crash", at: 1_760_000_000, exitCode: 0, waiting: 2 };
      const { page } = await openPage(browser, { host: hostScript({ answers: { pending_crash: crash } }) });
      const card = dialog(page);
      await card.waitFor();
      if (way === "Escape") await page.keyboard.press("Escape");
      else await card.getByRole("button", { name: way }).click();
      assert.equal(await card.count(), 0);
      // The next poll finds the same crash waiting and does not bring it back.
      await advance(page, 31_000);
      assert.equal(await card.count(), 0);
      const calls = await page.evaluate(() => window.__hostCalls.map(([name]) => name));
      assert.equal(calls.filter((name) => name === "pending_crash").length >= 2, true);
      assert.equal(calls.includes("answer_crash"), false);
      await page.close();
    });
  }

  it("signs in inside the dialog and returns to it to send the report", async () => {
    const crash = { kind: "game-crash", at: 1_760_000_000, exitCode: 3221225477, waiting: 1 };
    const account = { id: 7, name: "Ada Lovelace", handle: "ada", avatar: null, memberSince: "2025-01-01T00:00:00Z", role: null, company: null };
    const script = hostScript({ answers: { pending_crash: crash }, failures: { answer_crash: "sign_in" }, held: ["sign_in"] });
    const { page } = await openPage(browser, { settings: { language: "tr" }, host: script });
    const card = dialog(page);
    await card.getByRole("button", { name: "Raporu gönder" }).click();
    await card.getByRole("alert").waitFor();
    assert.equal(await card.getByRole("alert").textContent(), "Raporu göndermek için giriş yap.");
    await card.getByRole("button", { name: "Giriş yap" }).click();
    await card.getByRole("status").waitFor();
    assert.match(await card.getByRole("status").textContent(), /^Açılan tarayıcıda girişi onayla/);
    await shot(page, "crash-signing-in-tr");
    // "Open the page again" starts a fresh sign-in, which opens the connect page again.
    await card.getByRole("button", { name: "Sayfayı yeniden aç" }).click();
    await advance(page, 100);
    const signIns = () => page.evaluate(() => window.__hostCalls.filter(([name]) => name === "sign_in").length);
    assert.equal(await signIns(), 2);
    await page.evaluate((answer) => {
      const host = window.__FERNHAULERS__;
      const invoke = host.invoke;
      host.invoke = (command, args) => (command === "answer_crash" ? Promise.resolve(null) : invoke(command, args));
      window.__settle("sign_in", { answer });
    }, account);
    await advance(page, 100);
    // Back in the dialog, signed in: the request for the account is gone.
    assert.equal(await card.getByRole("alert").count(), 0);
    assert.equal(await card.getByRole("button", { name: "Giriş yap" }).count(), 0);
    await card.getByRole("button", { name: "Raporu gönder" }).click();
    await card.getByText("Teşekkürler!").waitFor();
    await page.close();
  });

  it("stops waiting for the browser on Cancel", async () => {
    const crash = { kind: "stopped", at: 1_760_000_000, exitCode: 0, waiting: 1 };
    const script = hostScript({ answers: { pending_crash: crash }, failures: { answer_crash: "sign_in" }, held: ["sign_in"] });
    const { page } = await openPage(browser, { host: script });
    const card = dialog(page);
    await card.getByRole("button", { name: "Send report" }).click();
    await card.getByRole("button", { name: "Sign in" }).click();
    await card.getByRole("button", { name: "Cancel" }).click();
    assert.equal(await card.getByRole("status").count(), 0);
    assert.equal(await card.getByRole("button", { name: "Sign in" }).isEnabled(), true);
    assert.equal(await card.getByRole("alert").textContent(), "Sign in to send the report.");
    await page.close();
  });

  it("asks for sign-in when sending needs the account, then thanks and closes", async () => {
    const crash = { kind: "unknown", at: 1_760_000_000, exitCode: 0, waiting: 3 };
    const script = hostScript({ answers: { pending_crash: crash }, failures: { answer_crash: "sign_in" } });
    const { page } = await openPage(browser, { host: script });
    const card = dialog(page);
    await card.getByRole("heading", { name: "The game didn’t close properly last time" }).waitFor();
    assert.equal(await card.locator(".crash-code").count(), 0);
    assert.equal(await card.locator(".crash-waiting").textContent(), "2 earlier crashes are waiting too; your answer covers them.");
    await card.getByRole("button", { name: "Send report" }).click();
    await card.getByRole("alert").waitFor();
    assert.equal(await card.getByRole("alert").textContent(), "Sign in to send the report.");
    await shot(page, "crash-sign-in");
    // The next attempt succeeds: the back end now answers.
    await page.evaluate(() => {
      const host = window.__FERNHAULERS__;
      const invoke = host.invoke;
      host.invoke = (command, args) => (command === "answer_crash" ? Promise.resolve(null) : invoke(command, args));
    });
    await card.getByRole("button", { name: "Send report" }).click();
    await card.getByText("Thank you!").waitFor();
    await shot(page, "crash-thanks");
    await advance(page, 2_500);
    assert.equal(await card.count(), 1);
    await advance(page, 200);
    assert.equal(await card.count(), 0);
    const calls = await page.evaluate(() => window.__hostCalls.filter(([name]) => name === "answer_crash"));
    assert.deepEqual(calls.map(([, args]) => args.sendReports), [true]);
    await page.close();
  });
});
