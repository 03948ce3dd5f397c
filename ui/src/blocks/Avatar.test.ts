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
    expect(initials(name, "en")).toBe(expected);
  });

  it.each([
    ["tr", "ilker ışık", "İI"],
    ["en", "ilker ışık", "II"],
    ["tr", "İpek Işıl", "İI"],
  ] as const)("in %s of %j are %j", (language, name, expected) => {
    expect(initials(name, language)).toBe(expected);
  });
});
