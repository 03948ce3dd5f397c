import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PreviewClient } from "./previewClient";
import type { LaunchState } from "./types";

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});

afterEach(() => {
  vi.useRealTimers();
});

function watch(client: PreviewClient) {
  const states: LaunchState[] = [];
  client.onLaunchState((state) => states.push(state));
  return states;
}

describe("the preview client", () => {
  it("offers the update after 1.2 s and downloads it in 40 steps of 100 ms", async () => {
    const client = new PreviewClient("http://localhost/");
    const states = watch(client);
    await vi.advanceTimersByTimeAsync(1_199);
    expect(states.at(-1)).toEqual({ phase: "checking" });
    await vi.advanceTimersByTimeAsync(1);
    expect(states.at(-1)).toEqual({ phase: "update", version: "0.1.1", bytes: 38_400_000 });

    const update = client.update();
    await vi.advanceTimersByTimeAsync(4_000);
    const downloads = states.filter((s) => s.phase === "downloading");
    expect(downloads).toHaveLength(40);
    expect(downloads.map((s) => (s.phase === "downloading" ? s.done : -1)).slice(0, 3)).toEqual([0, 960_000, 1_920_000]);
    expect(downloads.every((s) => s.phase === "downloading" && s.bytesPerSecond >= 9_600_000 && s.bytesPerSecond < 10_800_000)).toBe(true);
    expect(states.at(-1)).toEqual({ phase: "verifying", version: "0.1.1" });
    await vi.advanceTimersByTimeAsync(900);
    await update;
    expect(states.at(-1)).toEqual({ phase: "ready", version: "0.1.1", conflict: false });
  });

  it("plays only from ready, through the launch steps and back", async () => {
    const client = new PreviewClient("http://localhost/");
    const states = watch(client);
    await client.play();
    expect(states).toHaveLength(1);
    const verifying = client.verify();
    await vi.advanceTimersByTimeAsync(1_400);
    await verifying;
    const playing = client.play();
    await vi.advanceTimersByTimeAsync(3_300);
    expect(states.slice(-4)).toEqual([
      { phase: "launching", step: "starting" },
      { phase: "launching", step: "injecting" },
      { phase: "launching", step: "connecting" },
      { phase: "running", ours: true },
    ]);
    await vi.advanceTimersByTimeAsync(6_000);
    await playing;
    expect(states.at(-1)).toMatchObject({ phase: "ready" });
  });

  it("reports a crash named by the address", async () => {
    vi.setSystemTime(new Date("2026-03-01T12:00:40Z"));
    expect(await new PreviewClient("http://localhost/?crash=stopped").pendingCrash()).toEqual({
      kind: "stopped",
      at: Date.parse("2026-03-01T12:00:00Z") / 1000,
      exitCode: 0xc0000005,
      waiting: 2,
    });
    expect(await new PreviewClient("http://localhost/").pendingCrash()).toBeNull();
  });

  it("keeps its settings in local storage", async () => {
    const client = new PreviewClient("http://localhost/");
    const settings = await client.settings();
    await client.saveSettings({ ...settings, theme: "light", extra: 1 });
    expect(await new PreviewClient("http://localhost/").settings()).toMatchObject({ theme: "light", extra: 1 });
  });
});
