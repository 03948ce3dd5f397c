// Shared by the view suites: one served page and browser per file, pages opened in preview
// mode or against a scripted host, and the four language and theme looks.
import { after, before } from "node:test";
import { join } from "node:path";
import { advance, artifacts, serveDist, startBrowser } from "./harness.mjs";

export { advance };

export const looks = [
  { language: "en", theme: "dark" },
  { language: "en", theme: "light" },
  { language: "tr", theme: "dark" },
  { language: "tr", theme: "light" },
];

export function useBrowser() {
  const handle = {};
  before(async () => {
    handle.site = await serveDist();
    handle.browser = await startBrowser();
  });
  after(async () => {
    await handle.browser?.close();
    await handle.site?.close();
  });
  return handle;
}

// Opens the page with the given stored settings and a clock that stands still until a test
// moves it; page errors fail the test that reads them through `errors`. `permissions` are
// granted to the page's origin; `reducedMotion` ("reduce" or "no-preference") is what the
// system asks for from the first paint on.
export async function openPage(handle, { settings = {}, query = "", host = null, permissions = [], reducedMotion = null } = {}) {
  const page = await handle.browser.newPage({ clock: true, permissions, origin: handle.site.url });
  if (reducedMotion) await page.emulateMedia({ reducedMotion });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.addInitScript(
    ([stored, script]) => {
      if (!sessionStorage.getItem("fh.keep")) localStorage.setItem("fh.settings", stored);
      if (script) {
        window.__hostCalls = [];
        window.__opened = [];
        // Held commands answer only when a test settles them through `__settle`; events
        // reach the page through `__emit`.
        const held = {};
        const handlers = {};
        window.__settle = (command, outcome) => {
          for (const waiter of held[command]?.splice(0) ?? []) waiter(outcome);
        };
        window.__emit = (event, payload) => {
          for (const handler of handlers[event] ?? []) handler({ payload });
        };
        window.__FERNHAULERS__ = {
          invoke(command, args) {
            window.__hostCalls.push([command, args]);
            if (script.held?.includes(command)) {
              return new Promise((resolve, reject) => {
                (held[command] ??= []).push(({ answer = null, failure } = {}) =>
                  failure === undefined ? resolve(answer) : reject(failure),
                );
              });
            }
            if (command in script.failures) return Promise.reject(script.failures[command]);
            const byHost = script.byHost[command];
            const answer = byHost ? byHost[args.host] : script.answers[command];
            return Promise.resolve(answer === undefined ? null : JSON.parse(JSON.stringify(answer)));
          },
          listen(event, handler) {
            (handlers[event] ??= []).push(handler);
            return Promise.resolve(() => {
              handlers[event] = handlers[event].filter((known) => known !== handler);
            });
          },
          window: { minimize: async () => {}, close: async () => {}, startDragging: async () => {}, toggleMaximize: async () => {} },
          openUrl: async (url) => void window.__opened.push(url),
          pickFolder: async () => script.folder ?? null,
        };
      }
    },
    [JSON.stringify(settings), host],
  );
  await page.goto(handle.site.url + query);
  await page.locator(".frame").waitFor();
  // The sample lists arrive after a few hundred milliseconds.
  await advance(page, 400);
  return { page, errors };
}

const server = (id, fields) => ({
  id, game: "ets2", name: id, location: "Somewhere", country: "XX", online: true, players: 0, slots: 3500,
  host: null, port: 42420, planned: false, collisions: true, syncedWeather: true, speedLimit: null, ...fields,
});

// Answers of a launcher whose game is ready; `answers` replaces any of them.
// `folder` is what the folder picker answers.
export function hostScript({ answers = {}, byHost = {}, failures = {}, held = [], folder = null } = {}) {
  return {
    answers: {
      load_settings: null,
      feed: {
        release: { version: "0.1.1", gameVersion: "1.53" },
        servers: [
          server("near", { name: "Nearby", location: "Lille", country: "FR", host: "192.0.2.10", players: 0 }),
          server("busy", { name: "Busy", location: "Warsaw", country: "PL", host: "192.0.2.11", players: 3000,
            speedLimit: { city: 50, road: 90 } }),
          server("down", { name: "Resting", location: "Oslo", country: "NO", host: "192.0.2.12", online: false }),
        ],
        news: [],
        events: [],
      },
      game: { id: "ets2", found: true, path: "/games/ets2", version: "1.53.1.0" },
      send_compat: null, game_state: "none", steam_state: "ok", starter_found: true,
      update_status: { needed: false, version: "0.1.1", bytes: 0 },
      account: null, pending_crash: null,
      ...answers,
    },
    byHost: { ping: { "192.0.2.10": 20, "192.0.2.11": 40 }, ...byHost },
    failures,
    held,
    folder,
  };
}

// Views rise into place; the picture is taken with those motions finished.
export const shot = (page, name) => page.screenshot({ path: join(artifacts, `${name}.png`), animations: "disabled" });

export const texts = (locator) => locator.allTextContents();
