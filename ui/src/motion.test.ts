import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import { motionPausedClass, pauseMotionWhenAway, restAfterMs } from "./motion";

function look(visibility: DocumentVisibilityState, focused: boolean, event: string): void {
  vi.spyOn(document, "visibilityState", "get").mockReturnValue(visibility);
  vi.spyOn(document, "hasFocus").mockReturnValue(focused);
  (event === "visibilitychange" ? document : window).dispatchEvent(new Event(event));
}

const paused = () => document.documentElement.classList.contains(motionPausedClass);

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("the pause of the endless animations", () => {
  it("follows the window's focus and visibility", () => {
    look("visible", true, "focus");
    const stop = pauseMotionWhenAway();
    expect(paused()).toBe(false);
    const steps: [DocumentVisibilityState, boolean, string, boolean][] = [
      ["visible", false, "blur", true],
      ["visible", true, "focus", false],
      ["hidden", false, "visibilitychange", true],
      ["visible", false, "visibilitychange", true],
      ["visible", true, "focus", false],
      ["hidden", true, "visibilitychange", true],
      ["visible", true, "visibilitychange", false],
    ];
    for (const [visibility, focused, event, expected] of steps) {
      look(visibility, focused, event);
      expect(paused(), `${visibility}, ${focused ? "focused" : "not focused"}, ${event}`).toBe(expected);
    }
    look("visible", false, "blur");
    stop();
    expect(paused()).toBe(false);
    look("visible", false, "blur");
    expect(paused()).toBe(false);
  });

  it("rests a minute after the last input, until the next", () => {
    vi.useFakeTimers();
    look("visible", true, "focus");
    const stop = pauseMotionWhenAway();
    // Each step: milliseconds passed, then the input (if any), then whether motion is paused.
    const steps: [number, string | null, boolean][] = [
      [restAfterMs - 1, null, false],
      [1, null, true],
      [5_000, null, true],
      [0, "pointermove", false],
      [restAfterMs - 100, "keydown", false],
      [restAfterMs - 1, "wheel", false],
      [restAfterMs - 1, null, false],
      [1, null, true],
      [0, "pointerdown", false],
      [restAfterMs, null, true],
      [0, "touchstart", false],
      [restAfterMs, null, true],
      [0, "focus", false],
    ];
    for (const [index, [ms, input, expected]] of steps.entries()) {
      vi.advanceTimersByTime(ms);
      if (input === "focus") look("visible", true, "focus");
      else if (input) window.dispatchEvent(new Event(input));
      expect(paused(), `step ${index}: ${ms} ms, ${input ?? "no input"}`).toBe(expected);
    }
    stop();
    vi.advanceTimersByTime(restAfterMs);
    expect(paused()).toBe(false);
  });

  it("stays paused away from the window whatever the time since the last input", () => {
    vi.useFakeTimers();
    look("visible", true, "focus");
    const stop = pauseMotionWhenAway();
    look("visible", false, "blur");
    expect(paused()).toBe(true);
    vi.advanceTimersByTime(restAfterMs);
    window.dispatchEvent(new Event("pointermove"));
    expect(paused()).toBe(true);
    look("visible", true, "focus");
    expect(paused()).toBe(false);
    stop();
  });

  it("starts paused in a window opened behind another", () => {
    vi.spyOn(document, "hasFocus").mockReturnValue(false);
    const stop = pauseMotionWhenAway();
    expect(paused()).toBe(true);
    stop();
  });
});

// Rules of the page's style sheets: their selectors and their declarations.
function rules(): { selectors: string[]; body: string }[] {
  const files = (folder: string): string[] =>
    readdirSync(folder).flatMap((name) => {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) return files(path);
      return name.endsWith(".css") ? [path] : [];
    });
  return files(__dirname).flatMap((file) => {
    const css = readFileSync(file, "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
    return [...css.matchAll(/([^{}]+)\{([^{}]*)\}/g)].map((match) => ({
      selectors: match[1]!.split(",").map((selector) => selector.trim()),
      body: match[2]!,
    }));
  });
}

describe("the style sheets", () => {
  const all = rules();
  const pausedSelectors = all
    .filter((rule) => /animation-play-state:\s*paused/.test(rule.body))
    .flatMap((rule) => rule.selectors)
    .map((selector) => selector.replace(`.${motionPausedClass} `, ""));

  it("pause every endless animation", () => {
    const endless = all.filter((rule) => /animation:[^;]*\binfinite\b/.test(rule.body)).flatMap((rule) => rule.selectors);
    expect(endless.length).toBeGreaterThanOrEqual(4);
    expect(endless.filter((selector) => !pausedSelectors.includes(selector))).toEqual([]);
  });

  it("leave the animations that end where the player reads", () => {
    const ending = all.filter((rule) => /animation:/.test(rule.body) && !/\binfinite\b/.test(rule.body)).flatMap((rule) => rule.selectors);
    expect(ending).toContain(".rise");
    expect(ending.filter((selector) => pausedSelectors.includes(selector))).toEqual([]);
  });
});
