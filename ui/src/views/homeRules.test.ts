import { describe, expect, it } from "vitest";
import type { GameInfo, Server } from "../client/types";
import { translator } from "../texts/texts";
import { gameFigure, launcherFigure, serverFigure } from "./homeRules";

const t = translator("en");
const game = (fields: Partial<GameInfo>): GameInfo => ({
  id: "ets2", found: true, path: "C:\\Games\\ETS2", version: "1.53", supported: true, release: null, ...fields,
});

describe("the banner's figures", () => {
  it("shows the launcher version from the state, else from the game record, else says so", () => {
    expect(launcherFigure(t, { phase: "checking" }, game({}))).toEqual({ kind: "placeholder" });
    expect(launcherFigure(t, { phase: "unavailable", message: "x" }, game({}))).toEqual({
      kind: "tag", tone: "muted", text: "Not released yet",
    });
    expect(launcherFigure(t, { phase: "update", version: "0.2.0", bytes: 1 }, game({ release: "0.1.0" }))).toEqual({
      kind: "tag", tone: "info", text: "v0.2.0",
    });
    // With the site away the release is not known, so nothing claims it is not out.
    expect(launcherFigure(t, { phase: "error", message: "The website could not be reached." }, game({}))).toEqual({
      kind: "text", text: "—",
    });
    expect(launcherFigure(t, { phase: "gameMissing" }, null, true)).toEqual({ kind: "text", text: "—" });
    const unsupported = { phase: "unsupported", version: "1.54", supported: "1.53", older: false, sameVersion: false } as const;
    expect(launcherFigure(t, unsupported, game({ release: "0.1.0" }))).toEqual({ kind: "tag", tone: "success", text: "v0.1.0" });
  });

  it.each([
    [null, { kind: "placeholder" }],
    [game({ found: false, version: null }), { kind: "tag", tone: "warning", text: "Not found" }],
    [game({ supported: false }), { kind: "tag", tone: "warning", text: "1.53" }],
    [game({ version: "" }), { kind: "tag", tone: "success", text: "—" }],
  ])("game %j shows %j", (record, expected) => {
    expect(gameFigure(t, record)).toEqual(expected);
  });

  it("shows the play server's players, Offline, or a dash when it is not in the list", () => {
    const server = { online: true, players: 3500, slots: 3500 } as Server;
    expect(serverFigure(t, "tr", [server], server)).toEqual({ kind: "tag", tone: "success", text: "3.500 / 3.500" });
    expect(serverFigure(t, "en", [server], { ...server, online: false })).toEqual({ kind: "tag", tone: "muted", text: "Offline" });
    expect(serverFigure(t, "en", [server], null)).toEqual({ kind: "text", text: "—" });
    expect(serverFigure(t, "en", null, null)).toEqual({ kind: "placeholder" });
    expect(serverFigure(t, "en", null, null, true)).toEqual({ kind: "text", text: "—" });
  });
});
