import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { advance, hostScript, openPage, shot, useBrowser } from "./views.mjs";

const browser = useBrowser();
const dialog = (page) => page.getByRole("dialog");

describe("crash dialog", () => {
  it("traps focus, ignores Escape and closes after Don't send", async () => {
    const { page } = await openPage(browser, { query: "?crash=stopped" });
    const card = dialog(page);
    await card.waitFor();
    await page.keyboard.press("Escape");
    assert.equal(await card.count(), 1);
    for (let i = 0; i < 6; i += 1) {
      await page.keyboard.press("Tab");
      assert.equal(await page.evaluate(() => !!document.activeElement?.closest("[role=dialog]")), true);
    }
    await card.getByRole("button", { name: "Don’t send" }).click();
    await advance(page, 1_000);
    assert.equal(await card.count(), 0);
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
