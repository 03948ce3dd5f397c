import { describe, expect, it } from "vitest";
import { versionMatches, versionOlder } from "./versions";

describe("versionMatches", () => {
  it.each([
    ["1.53", "1.53", true],
    ["1.53", "1.53.2.0", true],
    ["1.53", "1.54.0.1", false],
    ["1.53", "1.5", false],
    ["", "anything", true],
    [null, null, true],
    ["1.53", null, false],
    ["1.x.53", "1.53.7", true],
    ["beta", "1.53", false],
    ["1.53s", "1.53.1", true],
  ])("Match(%s, %s) is %s", (required, actual, expected) => {
    expect(versionMatches(required, actual)).toBe(expected);
  });
});

describe("versionOlder", () => {
  it.each([
    ["1.52.1", "1.53", true],
    ["1.53", "1.53.0", false],
    ["1.53.0", "1.53", false],
    ["1.53", "1.52.9", false],
    ["1.9", "1.10", true],
    [null, "0.1", true],
    [null, "0", false],
    ["1.x", "1.1", true],
  ])("Older(%s, %s) is %s", (a, b, expected) => {
    expect(versionOlder(a, b)).toBe(expected);
  });
});
