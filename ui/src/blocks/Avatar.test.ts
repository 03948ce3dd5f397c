import { describe, expect, it } from "vitest";
import { initials } from "./Avatar";

describe("avatar initials", () => {
  it.each([
    ["Preview Driver", "PD"],
    ["ada", "A"],
    ["  jean  luc picard ", "JL"],
    ["ömer şahin", "ÖŞ"],
    ["", ""],
  ])("of %j are %j", (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});
