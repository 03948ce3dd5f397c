import { describe, expect, it } from "vitest";
import { movedIndex, typedIndex } from "./listboxKeys";

describe("moving through a list", () => {
  it.each<[string, number, number, number | null]>([
    ["ArrowDown", 0, 12, 1],
    ["ArrowDown", 11, 12, 11],
    ["ArrowUp", 0, 12, 0],
    ["ArrowUp", 5, 12, 4],
    ["PageDown", 9, 12, 11],
    ["PageUp", 3, 12, 0],
    ["Home", 7, 12, 0],
    ["End", 2, 12, 11],
    ["a", 2, 12, null],
    ["ArrowDown", 0, 0, null],
  ])("%s from %i of %i goes to %s", (key, active, count, expected) => {
    expect(movedIndex(key, active, count)).toBe(expected);
  });

  it("jumps to the next option starting with a typed letter, going round", () => {
    const names = ["Europe #1", "Europe #2", "İstanbul", "Türkiye #1"];
    expect(typedIndex("e", 0, names, "en")).toBe(1);
    expect(typedIndex("e", 1, names, "en")).toBe(0);
    expect(typedIndex("t", 0, names, "en")).toBe(3);
    expect(typedIndex("i", 0, names, "tr")).toBe(2);
    expect(typedIndex("x", 0, names, "en")).toBeNull();
  });
});
