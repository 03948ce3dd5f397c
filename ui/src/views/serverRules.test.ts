import { describe, expect, it } from "vitest";
import type { Server } from "../client/types";
import { detailsServer, fillPercent, orderServers, serverTotals, visibleServers } from "./serverRules";

function server(id: string, fields: Partial<Server> = {}): Server {
  return {
    id, game: "ets2", name: id, location: "Somewhere", country: "XX", online: true, players: 0, slots: 100,
    host: null, port: null, planned: false, collisions: true, syncedWeather: true, speedLimit: null,
    map: "Base game", pingMs: null, ...fields,
  };
}

const ids = (servers: Server[]) => servers.map((s) => s.id);

describe("server order", () => {
  const near = server("near", { pingMs: 20, players: 0 });
  const busy = server("busy", { pingMs: 40, players: 3000 });

  it.each([
    ["recommended", ["busy", "near"]],
    ["ping", ["near", "busy"]],
    ["players", ["busy", "near"]],
  ] as const)("%s weighs a hundred players like a millisecond", (order, expected) => {
    expect(ids(orderServers([near, busy], order))).toEqual(expected);
  });

  it("puts online servers first, an unknown ping last and keeps the feed's order on ties", () => {
    const servers = [
      server("down", { online: false, pingMs: 1, players: 900 }),
      server("unknown", { pingMs: null }),
      server("a", { pingMs: 30 }),
      server("b", { pingMs: 30 }),
    ];
    expect(ids(orderServers(servers, "ping"))).toEqual(["a", "b", "unknown", "down"]);
    expect(ids(orderServers(servers, "players"))).toEqual(["unknown", "a", "b", "down"]);
    expect(ids(orderServers(servers, "recommended"))).toEqual(["a", "b", "unknown", "down"]);
  });
});

describe("server search", () => {
  const servers = [
    server("eu-1", { name: "Europe #1", location: "Gravelines", country: "FR" }),
    server("eu-2", { name: "Europe #2", location: "Frankfurt", country: "DE" }),
  ];

  it.each([
    ["fr", ["eu-1", "eu-2"]], // the country of one, "Frankfurt" of the other
    ["  GRAVEL ", ["eu-1"]],
    ["de", ["eu-2"]],
    ["#2", ["eu-2"]],
    ["", ["eu-1", "eu-2"]],
    ["asia", []],
  ])("%j finds %j", (search, expected) => {
    expect(ids(visibleServers(servers, search, "recommended", "en"))).toEqual(expected);
  });

  it.each([
    // Turkish pairs i with İ and ı with I, on both sides of the search.
    ["tr", "istanbul", ["ist"]],
    ["tr", "İSTANBUL", ["ist"]],
    ["tr", "ırmak", ["irm"]],
    ["tr", "IRMAK", ["irm"]],
    ["tr", "irmak", []],
    ["tr", "ızmır", ["izm"]],
    ["tr", "izmir", []],
    // English folds İ to i, so the dotless search finds it too.
    ["en", "istanbul", ["ist"]],
    ["en", "İstanbul", ["ist"]],
  ] as const)("in %s %j finds %j", (language, search, expected) => {
    const turkishServers = [
      server("ist", { name: "Türkiye #1", location: "İstanbul", country: "TR" }),
      server("irm", { name: "Irmak", location: "Kırıkkale", country: "TR" }),
      server("izm", { name: "Ege", location: "IZMIR", country: "TR" }),
    ];
    expect(ids(visibleServers(turkishServers, search, "recommended", language))).toEqual(expected);
  });

  it("finds a server by its country alone", () => {
    const only = [server("x", { name: "Alpha", location: "Lille", country: "FR" })];
    expect(ids(visibleServers(only, "fr", "players", "en"))).toEqual(["x"]);
  });

  it("keeps the highlighted server in the details while the search hides it", () => {
    const visible = visibleServers(servers, "de", "recommended", "en");
    expect(detailsServer(servers, visible, "eu-1")?.id).toBe("eu-1");
    expect(detailsServer(servers, visible, "gone")?.id).toBe("eu-2");
    expect(detailsServer(servers, [], "gone")).toBeNull();
  });
});

describe("fill", () => {
  it.each([
    [{ online: true, players: 1, slots: 3500 }, 1.5],
    [{ online: true, players: 0, slots: 3500 }, 0],
    [{ online: true, players: 1750, slots: 3500 }, 50],
    [{ online: false, players: 1750, slots: 3500 }, 0],
    [{ online: true, players: 5, slots: 0 }, 0],
  ])("%j fills %d %%", (fields, expected) => {
    expect(fillPercent(fields)).toBe(expected);
  });
});

it("totals count players of online servers and servers that are not planned", () => {
  const totals = serverTotals([
    server("a", { players: 10 }),
    server("b", { online: false, players: 99 }),
    server("c", { online: false, planned: true }),
  ]);
  expect(totals).toEqual({ players: 10, online: 1, open: 2 });
});
