import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createBridge } from "../bridge/bridge";
import { FakeBridge, deferred, sampleFeed, sampleServer } from "../test/fakeBridge";
import { HostedClient } from "./hostedClient";
import { failedGameVersionKey } from "./settings";
import type { LaunchState } from "./types";

function start(fake: FakeBridge, drawn = () => Promise.resolve()) {
  const client = new HostedClient(createBridge(fake), drawn);
  const states: LaunchState[] = [];
  client.onLaunchState((state) => states.push(state));
  return { client, states, last: () => states[states.length - 1] };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("the check", () => {
  const cases: [string, (fake: FakeBridge) => void, LaunchState][] = [
    ["an unreachable site", (f) => f.failing("feed", "The website could not be reached."),
      { phase: "error", message: "The website could not be reached." }],
    ["no game", (f) => f.on("game", () => ({ id: "ets2", found: false, path: null, version: null })),
      { phase: "gameMissing" }],
    ["the game running with the mod", (f) => f.on("game_state", () => "fernhaulers"), { phase: "running", ours: true }],
    ["the game running alone", (f) => f.on("game_state", () => "ets2"), { phase: "running", ours: false }],
    ["a failing process query", (f) => f.failing("game_state", "x"), { phase: "ready", version: "0.1.1", conflict: false }],
    ["Steam signed out", (f) => f.on("steam_state", () => "signed_out"),
      { phase: "blocked", title: "Steam", message: "Sign in to Steam to play.", action: "Sign in to Steam" }],
    ["Steam not running", (f) => f.on("steam_state", () => "not_running"),
      { phase: "blocked", title: "Steam", message: "Start Steam to play.", action: "Start Steam" }],
    ["no release, starter installed", (f) => f.on("feed", () => sampleFeed({ release: null })),
      { phase: "ready", version: "local", conflict: false }],
    ["no release, no starter", (f) => f.on("feed", () => sampleFeed({ release: null })).on("starter_found", () => false),
      { phase: "unavailable", message: "No Fernhaulers release is out yet." }],
    ["everything in place", () => {}, { phase: "ready", version: "0.1.1", conflict: false }],
    ["files changed by another program",
      (f) => f.on("send_compat", () => ({ gameVersion: "1.53.1.0", supported: false, reason: "changed" })),
      { phase: "ready", version: "0.1.1", conflict: true }],
  ];

  it.each(cases)("with %s ends in the right state", async (_name, arrange, expected) => {
    const fake = new FakeBridge();
    arrange(fake);
    const { states, last } = start(fake);
    await settle();
    expect(states[0]).toEqual({ phase: "checking" });
    expect(last()).toEqual(expected);
  });

  it.each([
    ["an older game", "1.52.4", "1.53", { older: true, sameVersion: false }],
    ["a newer game", "1.54.0", "1.53", { older: false, sameVersion: false }],
    ["the required game with changed files", "1.53.1.0", "1.53", { older: false, sameVersion: true }],
  ])("declares %s unsupported and remembers it across starts", async (_name, version, required, flags) => {
    const fake = new FakeBridge()
      .on("game", () => ({ id: "ets2", found: true, path: "/g", version }))
      .on("feed", () => sampleFeed({ release: { version: "0.1.1", gameVersion: required } }))
      .on("send_compat", () => ({ gameVersion: version, supported: false, reason: "unknown_version" }));
    const { last } = start(fake);
    await settle();
    expect(last()).toEqual({ phase: "unsupported", version, supported: required, ...flags });
    expect(localStorage.getItem(failedGameVersionKey)).toBe(version);

    // A later start whose compatibility query gives nothing still knows the verdict.
    fake.on("send_compat", () => null);
    const again = start(fake);
    await settle();
    expect(again.last()).toMatchObject({ phase: "unsupported", version });

    // Once the service supports the version again, the verdict is forgotten.
    fake.on("send_compat", () => ({ gameVersion: version, supported: true }));
    const third = start(fake);
    await settle();
    expect(third.last()).toMatchObject({ phase: "ready" });
    expect(localStorage.getItem(failedGameVersionKey)).toBeNull();
  });

  // The package check takes every core but one: it starts once Home has been drawn.
  it("asks for the update status only once the page has drawn what it shows", async () => {
    const fake = new FakeBridge();
    const drawn = deferred<void>();
    const { last } = start(fake, () => drawn.promise);
    await settle();
    expect(fake.called("steam_state")).toHaveLength(1);
    expect(fake.called("update_status")).toHaveLength(0);
    expect(last()).toEqual({ phase: "checking" });
    drawn.resolve();
    await settle();
    expect(fake.called("update_status")).toHaveLength(1);
    expect(last()).toMatchObject({ phase: "ready" });
  });

  it("asks for the update status in the background at most every ten minutes", async () => {
    const fake = new FakeBridge();
    start(fake);
    await settle();
    expect(fake.called("update_status")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(4_000 * 10);
    expect(fake.called("game").length).toBeGreaterThanOrEqual(10);
    expect(fake.called("update_status")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(fake.called("update_status")).toHaveLength(2);
  });

  it("rechecks every four seconds but never while busy", async () => {
    const fake = new FakeBridge();
    const pendingUpdate = deferred<boolean>();
    let needed = true;
    fake
      .on("update_status", () => ({ needed, version: "0.1.2", bytes: 1000 }))
      .on("apply_update", () => pendingUpdate.promise);
    const { last } = start(fake);
    await settle();
    expect(last()).toMatchObject({ phase: "downloading" });
    const checksSoFar = fake.called("game").length;
    await vi.advanceTimersByTimeAsync(4_000 * 5);
    expect(fake.called("game")).toHaveLength(checksSoFar);
    needed = false;
    pendingUpdate.resolve(false);
    await settle();
    // The download's own full check, then the rhythm goes on.
    expect(fake.called("game")).toHaveLength(checksSoFar + 1);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(fake.called("game")).toHaveLength(checksSoFar + 2);
  });
});

describe("the download", () => {
  function needingUpdate() {
    const apply = deferred<boolean>();
    let status = { needed: true, version: "0.1.2", bytes: 38_400_000 };
    const fake = new FakeBridge()
      .on("update_status", () => status)
      .on("apply_update", () => apply.promise);
    return { fake, apply, done: () => (status = { ...status, needed: false }) };
  }

  it("shows the progress, then verifies and checks again", async () => {
    const { fake, apply, done } = needingUpdate();
    const { states, last } = start(fake);
    await settle();
    expect(states.map((s) => s.phase)).toEqual(["checking", "checking", "update", "downloading"]);
    expect(last()).toEqual({ phase: "downloading", version: "0.1.2", done: 0, total: 38_400_000, bytesPerSecond: 0 });

    fake.emit("update-progress", { done: 12_300_000, total: 0, bytesPerSecond: 9_600_000 });
    expect(last()).toEqual({ phase: "downloading", version: "0.1.2", done: 12_300_000, total: 38_400_000, bytesPerSecond: 9_600_000 });
    fake.emit("update-progress", { done: 20_000_000, total: 40_000_000, bytesPerSecond: 1 });
    expect(last()).toMatchObject({ total: 40_000_000 });

    localStorage.setItem(failedGameVersionKey, "1.52");
    done();
    apply.resolve(false);
    await settle();
    expect(states.slice(-3).map((s) => s.phase)).toEqual(["verifying", "checking", "ready"]);
    expect(localStorage.getItem(failedGameVersionKey)).toBeNull();
    expect(fake.listenerCount("update-progress")).toBe(0);
  });

  it("keeps a launcher that must be updated through its package saying so between checks", async () => {
    const text = "A newer Fernhaulers launcher is out. Update Fernhaulers through the package you installed it from.";
    const fake = new FakeBridge()
      .on("update_status", () => ({ needed: true, version: "0.1.2", bytes: 100 }))
      .failing("apply_update", text);
    const { last } = start(fake);
    await settle();
    // A notice, not a failure to retry: nothing the launcher can do will change it.
    expect(last()).toEqual({ phase: "unavailable", message: text });
    await vi.advanceTimersByTimeAsync(3 * 4_000);
    expect(last()).toEqual({ phase: "unavailable", message: text });
    expect(fake.called("apply_update")).toHaveLength(1);

    // A broken download of the package after it is not a notice to wait out: Play stays off.
    fake.failing("apply_update", "The download broke off.");
    await vi.advanceTimersByTimeAsync(600_000);
    expect(fake.called("apply_update")).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(last()).toEqual({ phase: "error", message: "The download broke off." });
  });

  it("keeps Play off after a broken download until a check finds the package whole", async () => {
    let needed = true;
    const fake = new FakeBridge()
      .on("update_status", () => ({ needed, version: "0.1.2", bytes: 100 }))
      .failing("apply_update", "The download broke off.");
    const { client, states, last } = start(fake);
    await settle();
    const broken = { phase: "error", message: "The download broke off." };
    expect(last()).toEqual(broken);

    // The quiet rechecks neither call it ready nor hammer the site: the retries wait 15 s,
    // then 30 s, each asking for the status and downloading again.
    const seen = states.length;
    await vi.advanceTimersByTimeAsync(14_000);
    expect(states.slice(seen).every((s) => s.phase === "error")).toBe(true);
    expect(fake.called("apply_update")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(fake.called("apply_update")).toHaveLength(2);
    expect(last()).toEqual(broken);
    await vi.advanceTimersByTimeAsync(28_000);
    expect(fake.called("apply_update")).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(fake.called("apply_update")).toHaveLength(3);
    expect(states.slice(seen).some((s) => s.phase === "ready")).toBe(false);

    // A status query that fails proves nothing: still no Play.
    fake.failing("update_status", "The website could not be reached.");
    await client.update();
    expect(last()).toEqual(broken);

    // The player's Try again once the files are whole.
    needed = false;
    fake.on("update_status", () => ({ needed, version: "0.1.2", bytes: 0 }));
    await client.update();
    expect(last()).toEqual({ phase: "ready", version: "0.1.1", conflict: false });
    await vi.advanceTimersByTimeAsync(4_000);
    expect(last()).toEqual({ phase: "ready", version: "0.1.1", conflict: false });
  });

  it("applies a release once per run when it answers done yet stays needed", async () => {
    const fake = new FakeBridge()
      .on("update_status", () => ({ needed: true, version: "0.1.2", bytes: 100 }))
      .on("apply_update", () => false);
    const { client, states, last } = start(fake);
    await settle();
    const incomplete = { phase: "error", message: "The update ended, yet some of its files are still not in place." };
    expect(last()).toEqual(incomplete);
    await vi.advanceTimersByTimeAsync(1_200_000);
    await client.update();
    await client.verify();
    expect(fake.called("apply_update")).toHaveLength(1);
    expect(fake.called("update_status").length).toBeGreaterThan(3);
    expect(last()).toEqual(incomplete);
    expect(states.some((s) => s.phase === "ready")).toBe(false);
  });

  it("shows a failed launcher install once, then plays the installed package", async () => {
    const failure = "The launcher update could not be installed.\nThe installer ended with code 2.";
    const fake = new FakeBridge()
      .on("update_status", () => ({ needed: true, launcher: true, version: "0.1.2", bytes: 9_000_000 }))
      .failing("apply_update", failure);
    const { client, last } = start(fake);
    await settle();
    expect(last()).toEqual({ phase: "error", message: failure });
    await vi.advanceTimersByTimeAsync(5 * 4_000);
    expect(last()).toEqual({ phase: "error", message: failure });

    await client.update();
    expect(last()).toEqual({ phase: "ready", version: "0.1.1", conflict: false });
    await vi.advanceTimersByTimeAsync(1_200_000);
    await client.verify();
    expect(fake.called("apply_update")).toHaveLength(1);
    expect(last()).toEqual({ phase: "ready", version: "0.1.1", conflict: false });

    // Without a starter there is nothing to play: the launcher's failure stays the message.
    fake.on("starter_found", () => false);
    await client.update();
    expect(last()).toEqual({ phase: "error", message: "The launcher update could not be installed." });
    expect(fake.called("apply_update")).toHaveLength(1);
  });

  it("keeps the state when the launcher replaces itself", async () => {
    const { fake, apply } = needingUpdate();
    const { last } = start(fake);
    await settle();
    apply.resolve(true);
    await settle();
    expect(last()).toMatchObject({ phase: "downloading", version: "0.1.2" });
    expect(fake.listenerCount("update-progress")).toBe(0);
  });

  it("ends in an error with the failure text", async () => {
    const { fake, apply } = needingUpdate();
    const { last } = start(fake);
    await settle();
    apply.reject("The download was cut off.");
    await settle();
    expect(last()).toEqual({ phase: "error", message: "The download was cut off." });
    expect(fake.listenerCount("update-progress")).toBe(0);
  });

  it("runs once at a time: verify() and other checks leave a running download alone", async () => {
    const { fake } = needingUpdate();
    const { client, last } = start(fake);
    await settle();
    await client.verify();
    await client.update();
    await settle();
    expect(fake.called("apply_update")).toHaveLength(1);
    expect(last()).toMatchObject({ phase: "update" });
  });

  it("verify() checks the files and downloads what is needed", async () => {
    const fake = new FakeBridge();
    const { client, states } = start(fake);
    await settle();
    const status = deferred<{ needed: boolean; version: string; bytes: number; files: number }>();
    fake.on("update_status", () => status.promise);
    const verifying = client.verify();
    await settle();
    expect(states[states.length - 1]).toEqual({ phase: "verifying", version: "0.1.1" });
    fake.on("apply_update", () => {
      fake.on("update_status", () => ({ needed: false, version: "0.1.1", bytes: 0 }));
      return false;
    });
    status.resolve({ needed: true, version: "0.1.1", bytes: 500, files: 3 });
    expect(await verifying).toEqual({ repaired: 3 });
    expect(fake.called("apply_update")).toHaveLength(1);
  });

  it.each<[string, (fake: FakeBridge) => void, { repaired: number } | null]>([
    ["all in order", (f) => f.on("update_status", () => ({ needed: false, version: "0.1.1", bytes: 0, files: 0 })), { repaired: 0 }],
    // Nothing was checked: neither a failed query nor a missing release is "all good".
    ["a failed query", (f) => f.failing("update_status", "The update could not be read."), null],
    ["no release", (f) => f.on("update_status", () => null), null],
    ["a failed repair", (f) => f.on("update_status", () => ({ needed: true, version: "0.1.1", bytes: 9, files: 1 }))
      .failing("apply_update", "The download broke off."), null],
  ])("verify() with %s reports %j", async (_name, arrange, found) => {
    const fake = new FakeBridge();
    const { client } = start(fake);
    await settle();
    arrange(fake);
    expect(await client.verify()).toEqual(found);
  });
});

describe("play", () => {
  it("starts the game on the chosen server with the launch options and hides while it runs when asked", async () => {
    const fake = new FakeBridge()
      .on("load_settings", () => JSON.stringify({ launchOptions: "-nointro", closeOnLaunch: true, gamePath: "/my/ets2" }))
      .on("send_compat", () => ({ gameVersion: "1.53.1.0", supported: false, reason: "changed" }));
    const { client, states, last } = start(fake);
    await client.settings();
    await settle();
    expect(last()).toMatchObject({ conflict: true });
    await client.play("eu-1");
    expect(states.slice(-2)).toEqual([{ phase: "launching", step: "starting" }, { phase: "running", ours: true }]);
    expect(fake.called("play")).toEqual([{ host: "eu1.example.test", port: 42420, gameFolder: "/my/ets2", options: "-nointro" }]);
    expect(fake.windowCalls).toEqual(["hideWhileGameRuns"]);
    // The recheck after Play no longer shows the conflict.
    fake.on("send_compat", () => null);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(last()).toEqual({ phase: "ready", version: "0.1.1", conflict: false });
  });

  it.each([
    ["an unknown server", "xx-9", []],
    ["a planned server", "eu-1", [sampleServer({ planned: true })]],
    ["a server without an address", "eu-1", [sampleServer({ host: null })]],
  ])("refuses %s", async (_name, id, servers) => {
    const fake = new FakeBridge().on("feed", () => sampleFeed({ servers }));
    const { client, last } = start(fake);
    await settle();
    await client.play(id);
    expect(last()).toEqual({ phase: "error", message: "This server cannot be joined right now." });
    expect(fake.called("play")).toHaveLength(0);
  });

  it("does not start a second game", async () => {
    const fake = new FakeBridge();
    const { client, last } = start(fake);
    await settle();
    fake.on("game_state", () => "ets2");
    await client.play("eu-1");
    expect(last()).toEqual({ phase: "running", ours: false });
    expect(fake.called("play")).toHaveLength(0);
  });

  it("answers sign_in after a full check", async () => {
    const fake = new FakeBridge().failing("play", "sign_in");
    const { client, last } = start(fake);
    await settle();
    const checks = fake.called("game").length;
    await expect(client.play("eu-1")).resolves.toBe("sign_in");
    expect(fake.called("game")).toHaveLength(checks + 1);
    expect(last()).toMatchObject({ phase: "ready" });
  });

  it.each([
    ["not_installed", { phase: "unavailable", message: "Fernhaulers is not installed yet. It comes with the first release." }],
    ["The game starter failed.", { phase: "error", message: "The game starter failed." }],
  ])("shows %s and checks again six seconds later", async (failure, expected) => {
    const fake = new FakeBridge().failing("play", failure);
    const { client, last } = start(fake);
    await settle();
    await expect(client.play("eu-1")).resolves.toBeUndefined();
    expect(last()).toEqual(expected);
    const checks = fake.called("game").length;
    // The four-second recheck was armed before; the quiet one keeps the message, then the
    // follow-up replaces it.
    await vi.advanceTimersByTimeAsync(5_999);
    const before = fake.called("game").length;
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.called("game").length).toBeGreaterThan(before);
    expect(checks).toBeLessThan(fake.called("game").length);
    expect(last()).toMatchObject({ phase: "ready" });
  });

  it("rejects when the feed cannot be read and leaves the state", async () => {
    const fake = new FakeBridge();
    const { client, last } = start(fake);
    await settle();
    await vi.advanceTimersByTimeAsync(25_000);
    fake.failing("feed", "The website could not be reached.");
    const before = last();
    await expect(client.play("eu-1")).rejects.toBe("The website could not be reached.");
    expect(last()).toBe(before);
  });
});

describe("the account", () => {
  it.each([
    ["sign_in", (client: HostedClient) => client.signIn()],
    ["sign_out", (client: HostedClient) => client.signOut()],
  ] as const)("shows a failed %s to the player", async (command, call) => {
    const text = "The keyring is locked: unlock it and try again.\norg.freedesktop.Secret.Error.IsLocked";
    const fake = new FakeBridge().failing(command, text);
    const { client, last } = start(fake);
    await settle();
    await expect(call(client)).rejects.toBe(text);
    expect(last()).toEqual({ phase: "error", message: text });
    await client.update();
    expect(last()).toMatchObject({ phase: "ready" });
  });
});

describe("the feed cache", () => {
  it("shares one request for 25 s, drops failures and language changes", async () => {
    const fake = new FakeBridge();
    const client = new HostedClient(createBridge(fake));
    await client.news();
    await client.events();
    await vi.advanceTimersByTimeAsync(24_999);
    await client.servers();
    expect(fake.called("feed")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await client.news();
    expect(fake.called("feed")).toHaveLength(2);

    const settings = await client.settings();
    await client.saveSettings({ ...settings, language: settings.language === "tr" ? "en" : "tr" });
    await client.news();
    expect(fake.called("feed").map((a) => a.lang)).toEqual([settings.language, settings.language, settings.language === "tr" ? "en" : "tr"]);

    await vi.advanceTimersByTimeAsync(25_000);
    fake.failing("feed", "The website answered 502.");
    await expect(client.news()).rejects.toBe("The website answered 502.");
    fake.on("feed", () => sampleFeed());
    await expect(client.news()).resolves.toEqual([]);
    expect(fake.called("feed")).toHaveLength(5);
  });

  it("gives servers the base map and their pings, asked all at once", async () => {
    const pings = new Map<string, ReturnType<typeof deferred<number | null>>>();
    const fake = new FakeBridge()
      .on("feed", () =>
        sampleFeed({
          servers: [
            sampleServer({ id: "a", host: "a.test" }),
            sampleServer({ id: "b", host: "b.test" }),
            sampleServer({ id: "c", host: "c.test", planned: true }),
            sampleServer({ id: "d", host: null }),
          ],
        }),
      )
      .on("ping", ({ host }) => {
        const d = deferred<number | null>();
        pings.set(host, d);
        return d.promise;
      });
    const client = new HostedClient(createBridge(fake));
    const servers = client.servers();
    await settle();
    expect([...pings.keys()]).toEqual(["a.test", "b.test"]);
    pings.get("a.test")!.resolve(31);
    pings.get("b.test")!.reject("unreachable");
    expect((await servers).map((s) => [s.id, s.map, s.pingMs])).toEqual([
      ["a", "Base game", 31],
      ["b", "Base game", null],
      ["c", "Base game", null],
      ["d", "Base game", null],
    ]);
  });

  it("fills the game record from the release", async () => {
    const fake = new FakeBridge().on("game", () => ({ id: "ets2", found: true, path: "/g", version: "1.54.0.1" }));
    const client = new HostedClient(createBridge(fake));
    expect(await client.game()).toMatchObject({ supported: false, release: "0.1.1" });
    await vi.advanceTimersByTimeAsync(25_000);
    fake.on("feed", () => sampleFeed({ release: null }));
    expect(await client.game()).toMatchObject({ supported: true, release: null });
    await vi.advanceTimersByTimeAsync(25_000);
    fake.failing("feed", "The website could not be reached.");
    expect(await client.game()).toMatchObject({ supported: true, release: null });
  });
});

describe("settings", () => {
  it("merges stored settings over the defaults and keeps unknown keys", async () => {
    const fake = new FakeBridge().on("load_settings", () => JSON.stringify({ theme: "light", tray: { x: 1 } }));
    const client = new HostedClient(createBridge(fake));
    const settings = await client.settings();
    expect(settings).toMatchObject({ theme: "light", game: "ets2", server: "eu-1", joins: [], tray: { x: 1 } });
    await client.saveSettings({ ...settings, startWithWindows: true });
    const saved = fake.called("save_settings")[0];
    expect(JSON.parse(saved.json as string)).toMatchObject({ tray: { x: 1 }, theme: "light" });
    expect(saved.autostart).toBe(true);
  });

  it.each([
    ["the page's copy when the host has none", null, '{"theme":"system"}', "system"],
    ["the host's copy first", '{"theme":"light"}', '{"theme":"system"}', "light"],
    ["defaults for empty text", "", '{"theme":"system"}', "dark"],
    ["defaults for unreadable text", "{oops", null, "dark"],
  ])("reads %s", async (_name, hosted, local, theme) => {
    if (local) localStorage.setItem("fh.settings", local);
    const client = new HostedClient(createBridge(new FakeBridge().on("load_settings", () => hosted)));
    expect((await client.settings()).theme).toBe(theme);
  });

  it("gives the defaults when loading fails", async () => {
    localStorage.setItem("fh.settings", '{"theme":"system"}');
    const client = new HostedClient(createBridge(new FakeBridge().failing("load_settings", "broken")));
    expect((await client.settings()).theme).toBe("dark");
  });

  it("passes the chosen folder to the game query after picking one", async () => {
    const fake = new FakeBridge();
    fake.pickedFolder = "/mnt/games/ETS2";
    const client = new HostedClient(createBridge(fake));
    const record = await client.chooseGameFolder();
    expect(record.path).toBe("/mnt/games/ETS2");
    expect(JSON.parse(fake.called("save_settings")[0].json as string).gamePath).toBe("/mnt/games/ETS2");
  });
});
