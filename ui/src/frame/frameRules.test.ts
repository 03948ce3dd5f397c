import { describe, expect, it } from "vitest";
import { sampleServer } from "../test/fakeBridge";
import { placeTip } from "./tipPlacement";
import { automaticServer } from "./usePageState";
import { viewFromFragment } from "../views/viewList";

const server = (id: string, planned = false) => ({ ...sampleServer({ id, planned }), map: "Base game", pingMs: null });

describe("the automatic server choice", () => {
  const servers = [server("soon", true), server("eu-1"), server("eu-2")];
  it.each([
    ["three joins of one open server keep it", ["eu-2", "eu-2", "eu-2"], "eu-2"],
    ["two equal joins and another start on the first open server", ["eu-2", "eu-2", "eu-1"], "eu-1"],
    ["three joins of a planned server do not count", ["soon", "soon", "soon"], "eu-1"],
    ["no joins start on the first open server", [], "eu-1"],
    ["a broken joins value counts as none", "eu-2", "eu-1"],
  ])("%s", (_name, joins, expected) => {
    expect(automaticServer(servers, joins)).toBe(expected);
  });

  it("waits while no server is open", () => {
    expect(automaticServer([server("soon", true)], [])).toBeNull();
  });
});

describe("tooltip placement", () => {
  const bubble = { width: 200, height: 30 };
  it("goes above an element, or below one near the top", () => {
    expect(placeTip({ left: 500, top: 300, width: 100, height: 20 }, bubble, 1180)).toMatchObject({ left: 450, top: 262, below: false, arrow: 100 });
    expect(placeTip({ left: 500, top: 10, width: 100, height: 20 }, bubble, 1180)).toMatchObject({ top: 38, below: true });
  });

  it("stays inside the window and keeps the arrow on the element", () => {
    expect(placeTip({ left: 0, top: 300, width: 20, height: 20 }, bubble, 1180)).toMatchObject({ left: 8, arrow: 6 });
    expect(placeTip({ left: 1160, top: 300, width: 20, height: 20 }, bubble, 1180)).toMatchObject({ left: 972, arrow: 194 });
  });
});

describe("the start view", () => {
  it.each([
    ["#servers", "servers"],
    ["#companies", "companies"],
    ["#nothing", "home"],
    ["", "home"],
  ])("%s opens %s", (hash, view) => {
    expect(viewFromFragment(hash)).toBe(view);
  });
});
