// Text laid over the photographs reads at 4.5:1 or better against every part of the picture
// behind it, in both themes and languages: the text is hidden, the picture behind each line is
// photographed, and each of its pixels is compared with the text's colour.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { laidOut, looks, openPage, useBrowser } from "./views.mjs";

const browser = useBrowser();

const overPictures = {
  home: [".home-brand", ".home-game", ".home-headline", ".figure-cell .eyebrow", ".figure-cell .status-text",
    ".home-post-eyebrow", ".home-post-meta", ".home-post-title", ".home-post-summary"],
  servers: [".server-details-top .eyebrow", ".server-details-top .status-text", ".server-details-name",
    ".server-details-count-lines"],
  events: [".event-departs .eyebrow", ".event-departs .mono"],
  news: [".news-featured .news-meta", ".news-featured-title", ".news-featured-summary"],
  companies: [".vtc-panel-body .eyebrow", ".vtc-title", ".vtc-pitch"],
};

// The box the glyphs of an element take, and its text colour with its alpha.
const glyphs = (page, selector) =>
  page.locator(selector).first().evaluate((element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    const boxes = [...range.getClientRects()].filter((box) => box.width > 0 && box.height > 0);
    const left = Math.min(...boxes.map((box) => box.left));
    const top = Math.min(...boxes.map((box) => box.top));
    const right = Math.max(...boxes.map((box) => box.right));
    const bottom = Math.max(...boxes.map((box) => box.bottom));
    const canvas = document.createElement("canvas").getContext("2d");
    canvas.fillStyle = getComputedStyle(element).color;
    canvas.fillRect(0, 0, 1, 1);
    const [r, g, b, a] = canvas.getImageData(0, 0, 1, 1).data;
    return { clip: { x: left, y: top, width: right - left, height: bottom - top }, colour: [r, g, b, a / 255] };
  });

// The lowest contrast between the text colour and any pixel of the picture (PNG bytes).
const lowestContrast = (page, png, colour) =>
  page.evaluate(
    async ([data, [r, g, b, a]]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const context = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
      context.canvas.width = image.width;
      context.canvas.height = image.height;
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const channel = (value) => {
        const c = value / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      };
      const luminance = (red, green, blue) => 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue);
      let lowest = Infinity;
      for (let i = 0; i < pixels.length; i += 4) {
        const [br, bg, bb] = [pixels[i], pixels[i + 1], pixels[i + 2]];
        const text = luminance(r * a + br * (1 - a), g * a + bg * (1 - a), b * a + bb * (1 - a));
        const back = luminance(br, bg, bb);
        lowest = Math.min(lowest, (Math.max(text, back) + 0.05) / (Math.min(text, back) + 0.05));
      }
      return lowest;
    },
    [png.toString("base64"), colour],
  );

describe("text over photographs", () => {
  for (const look of looks) {
    it(`reads at 4.5:1 in ${look.language}, ${look.theme}`, async () => {
      const { page, errors } = await openPage(browser, { settings: look });
      await page.addStyleTag({ content: ".hide-text, .hide-text * { color: transparent !important; }" });
      const views = page.locator(".rail-views .rail-button");
      const low = [];
      for (let index = 0; index < (await views.count()); index += 1) {
        await views.nth(index).click();
        const view = await page.locator("[data-view]").getAttribute("data-view");
        if (!overPictures[view]) continue;
        // Views and panels at rest; the endless motions (the live dot, placeholders) stopped.
        await page.evaluate(() => {
          for (const animation of document.getAnimations()) {
            if (animation.effect?.getComputedTiming().endTime === Infinity) animation.cancel();
            else animation.finish();
          }
        });
        await page.locator(".picture-card-image, .event-picture img, .vtc-banner").first().or(page.locator(".server-details-picture")).first().waitFor();
        await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => {}))));
        await laidOut(page);
        for (const selector of overPictures[view]) {
          const { clip, colour } = await glyphs(page, selector);
          await page.locator(selector).first().evaluate((element) => element.classList.add("hide-text"));
          const png = await page.screenshot({ clip, animations: "disabled", caret: "hide" });
          await page.locator(selector).first().evaluate((element) => element.classList.remove("hide-text"));
          const contrast = await lowestContrast(page, png, colour);
          if (contrast < 4.5) low.push(`${view} ${selector} at ${contrast.toFixed(2)}:1`);
        }
      }
      assert.deepEqual(low, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
