// axe-core's audit of every view, the settings sections and the crash dialog with the sample
// data, in both languages and both themes: no serious or critical finding.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import axe from "axe-core";
import { advance, hostScript, looks, openPage, useBrowser } from "./views.mjs";

const browser = useBrowser();
const sections = ["account", "game", "launcher", "support", "about"];

// The findings that matter, each with the elements it names; motion is brought to its end
// first, so colours are judged as they rest (a view still rising is half transparent). axe
// hands its results on through timers, which the stopped clock runs a millisecond at a time.
async function audit(page, where) {
  await page.evaluate((source) => {
    if (!window.axe) (0, eval)(source);
    for (const animation of document.getAnimations()) {
      if (animation.effect?.getComputedTiming().endTime === Infinity) animation.cancel();
      else animation.finish();
    }
    window.__findings = undefined;
    window.axe.run(document, { resultTypes: ["violations"], preload: false }).then(({ violations }) => {
      window.__findings = violations
        .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
        .map((violation) => `${violation.id} (${violation.impact}): ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
    });
  }, axe.source);
  let findings;
  while ((findings = await page.evaluate(() => window.__findings)) === undefined) await page.clock.runFor(1);
  assert.deepEqual(findings, [], where);
}

describe("accessibility", () => {
  for (const look of looks) {
    const name = `${look.language}, ${look.theme}`;

    it(`finds nothing serious on any view in ${name}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look });
      const views = page.locator(".rail-views .rail-button");
      for (let index = 0; index < (await views.count()); index += 1) {
        await views.nth(index).click();
        await audit(page, `view ${await page.locator("[data-view]").getAttribute("data-view")}, ${name}`);
      }
      for (const [index, section] of sections.entries()) {
        await page.locator(".settings-entry").nth(index).click();
        await audit(page, `settings ${section}, ${name}`);
      }
      assert.deepEqual(errors, []);
      await page.close();
    });

    it(`finds nothing serious in the crash dialog in ${name}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look, query: "?crash=stopped" });
      await page.getByRole("dialog").waitFor();
      await audit(page, `crash dialog, ${name}`);
      await page.locator(".crash-toggle").click();
      await audit(page, `crash dialog with its list open, ${name}`);
      assert.deepEqual(errors, []);
      await page.close();
    });

    it(`finds nothing serious with the site away and a sign-in waiting in ${name}`, async () => {
      const away = "The website could not be reached.\nCould not resolve host";
      const crash = { kind: "game-crash", at: 1_760_000_000, exitCode: 0, waiting: 1 };
      const script = hostScript({ failures: { feed: away, answer_crash: "sign_in" }, answers: { pending_crash: crash }, held: ["sign_in"] });
      const { page, errors } = await openPage(browser, { settings: look, host: script });
      await advance(page, 1_000);
      const card = page.getByRole("dialog");
      await card.locator(".crash-foot button").last().click();
      await card.locator(".crash-sign-in button").click();
      await audit(page, `crash dialog asking for the account, ${name}`);
      // Put off, the dialog hands the waiting sign-in to the rail.
      await card.locator(".crash-later").click();
      await page.locator(".rail .sign-in-waiting").waitFor();
      await page.locator(".status-detail .failure-details-toggle").click();
      await audit(page, `home with the site away and the sign-in waiting, ${name}`);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
