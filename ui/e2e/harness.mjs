// Serves the built page from 127.0.0.1 and drives Debian's chromium through playwright-core.
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { delimiter, extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const ui = new URL("..", import.meta.url).pathname;
const dist = join(ui, "dist");
export const artifacts = join(ui, "..", "test-artifacts", "ui");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webp": "image/webp",
  ".woff2": "font/woff2",
};

export function serveDist() {
  if (!existsSync(join(dist, "index.html"))) throw new Error("ui/dist is missing: run `npm run build` first");
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(dist, path === "/" ? "index.html" : path);
    if (!file.startsWith(dist) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

function findChromium() {
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error("chromium is not on PATH");
}

// One browser per test file; every page gets a context of its own (its own storage,
// permissions and clock), so nothing one test does reaches the next.
export async function startBrowser() {
  const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !asRoot,
    args: [
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  mkdirSync(artifacts, { recursive: true });
  return {
    // With `clock`, the page's time stands still from its first script on and moves only by
    // `advance`; without it the page runs on real time. `permissions` are granted for `origin`.
    async newPage({ clock = false, permissions = [], origin } = {}) {
      const context = await browser.newContext({ viewport: { width: 1180, height: 720 }, locale: "en-GB" });
      if (permissions.length) await context.grantPermissions(permissions, { origin });
      if (clock) {
        // Set before the context has a page, so every document starts from this moment,
        // paused, and no page can have run past it.
        const start = Date.now();
        await context.clock.install({ time: start });
        await context.clock.pauseAt(start);
      }
      // The context stays until the browser closes: a closed page leaves it empty and cheap.
      return context.newPage();
    },
    close: () => browser.close(),
  };
}

export const shot = (page, name) => page.screenshot({ path: join(artifacts, `${name}.png`) });

// Waits until the page has drawn what its last events set off: with its clock stopped, the
// page's own work runs out, and the DOM stays the same for a few turns of its task queue.
export function settled(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        let quiet = 0;
        const observer = new MutationObserver(() => {
          quiet = 0;
        });
        observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          quiet += 1;
          if (quiet < 3) {
            channel.port2.postMessage(null);
            return;
          }
          observer.disconnect();
          channel.port1.close();
          resolve();
        };
        channel.port2.postMessage(null);
      }),
  );
}

// Moves a stopped page clock on by `ms` (timers fire in order) and waits for the page to settle.
export async function advance(page, ms) {
  await page.clock.runFor(ms);
  await settled(page);
}
