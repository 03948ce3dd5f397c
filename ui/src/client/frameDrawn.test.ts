import { afterEach, describe, expect, it, vi } from "vitest";
import { frameDrawn } from "./frameDrawn";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

async function resolvedAfter(ms: number, promise: Promise<void>) {
  let done = false;
  void promise.then(() => (done = true));
  await vi.advanceTimersByTimeAsync(ms);
  return done;
}

describe("waiting for a drawn frame", () => {
  it("goes on once the next frame has been drawn, not before", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
    const drawn = frameDrawn();
    // The first callback comes before its frame is drawn; the second after it.
    expect(await resolvedAfter(20, drawn)).toBe(false);
    expect(await resolvedAfter(20, drawn)).toBe(true);
  });

  it("goes on after its limit in a window that draws nothing", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    vi.stubGlobal("requestAnimationFrame", () => 0);
    const drawn = frameDrawn(1_000);
    expect(await resolvedAfter(999, drawn)).toBe(false);
    expect(await resolvedAfter(1, drawn)).toBe(true);
  });
});
