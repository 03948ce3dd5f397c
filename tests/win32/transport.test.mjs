// The page's side of the WebView2 bridge (src/shell/bridge.js with src/shell/win32/transport.js),
// run in a bare script context that stands in for WebView2's window.chrome.webview.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";
import { webcrypto } from "node:crypto";

const shell = new URL("../../src/shell/", import.meta.url);
const bridge = readFileSync(new URL("bridge.js", shell), "utf8");
const transport = readFileSync(new URL("win32/transport.js", shell), "utf8");

// One page load: the injected script, the messages it posts, and a way to answer them.
function loadPage() {
  const posted = [];
  const listeners = [];
  const context = {
    crypto: webcrypto,
    setTimeout,
    addEventListener() {},
    chrome: {
      webview: {
        postMessage: (message) => posted.push(structuredClone(message)),
        addEventListener: (type, listener) => type === "message" && listeners.push(listener),
      },
    },
  };
  context.window = context;
  vm.createContext(context);
  vm.runInContext(`(${bridge})(${transport});`, context);
  const deliver = (data) => listeners.forEach((listener) => listener({ data }));
  return { api: context.__FERNHAULERS__, posted, deliver };
}

const settled = async (promise) => {
  let state = "pending";
  promise.then(
    () => (state = "resolved"),
    () => (state = "rejected"),
  );
  await new Promise((resolve) => setImmediate(resolve));
  return state;
};

test("a call carries the page's name and a number, and its answer settles it", async () => {
  const page = loadPage();
  const call = page.api.invoke("load_settings", { a: 1 });
  assert.equal(page.posted.length, 1);
  const { page: name, id, call: text } = page.posted[0];
  assert.match(name, /^[0-9a-f]{32}$/);
  assert.equal(id, 1);
  assert.deepEqual(JSON.parse(text), { command: "load_settings", args: { a: 1 }, kind: "invoke" });
  page.deliver({ page: name, id, value: '{"theme":"dark"}' });
  // Made in the page's own realm: compared by its JSON.
  assert.equal(JSON.stringify(await call), '{"theme":"dark"}');
});

test("a failed call rejects with the launcher's text", async () => {
  const page = loadPage();
  const call = page.api.invoke("nope");
  const { page: name, id } = page.posted[0];
  page.deliver({ page: name, id, error: "command nope not found" });
  await assert.rejects(call, (error) => error === "command nope not found");
});

test("an answer meant for the page before a reload settles nothing", async () => {
  const before = loadPage();
  before.api.invoke("apply_update");
  const stale = before.posted[0];
  const after = loadPage();
  const call = after.api.invoke("load_settings");
  const fresh = after.posted[0];
  assert.equal(fresh.id, stale.id);
  assert.notEqual(fresh.page, stale.page);
  after.deliver({ page: stale.page, id: stale.id, value: "true" });
  assert.equal(await settled(call), "pending");
  after.deliver({ page: fresh.page, id: fresh.id, value: "null" });
  assert.equal(await call, null);
});

test("events reach their listeners in the order posted", async () => {
  const page = loadPage();
  const seen = [];
  await page.api.listen("update-progress", (record) => seen.push(record.payload.done));
  await page.api.listen("crash-found", () => seen.push("crash"));
  page.deliver({ event: "update-progress", payload: { done: 1 } });
  page.deliver({ event: "crash-found", payload: null });
  page.deliver({ event: "update-progress", payload: { done: 2 } });
  assert.deepEqual(seen, [1, "crash", 2]);
});
