import { describe, expect, it } from "vitest";
import type { Account } from "../bridge/wire";
import type { GameInfo, LaunchState, Settings } from "../client/types";
import { diagnostics, filesStatus, folderSource, samePath, sectionHint, verifyDisabled } from "./settingsRules";

const game: GameInfo = { id: "ets2", found: true, path: "C:\\ETS2", version: "1.53.2.0", supported: true, release: "0.1.1" };

describe("diagnostics", () => {
  it("names the launcher, the game and the platform on three lines", () => {
    expect(diagnostics("0.1.14", game, "Mozilla/5.0 (X11)")).toBe(
      "Fernhaulers launcher 0.1.14\nGame: ETS2 1.53.2.0\nPlatform: Mozilla/5.0 (X11)",
    );
  });

  it("says not found for a missing or unloaded game", () => {
    expect(diagnostics("0.1.14", { ...game, found: false }, "UA").split("\n")[1]).toBe("Game: not found");
    expect(diagnostics("0.1.14", null, "UA").split("\n")[1]).toBe("Game: not found");
  });
});

describe("the files status and Verify now", () => {
  const states: [LaunchState, string, boolean][] = [
    [{ phase: "ready", version: "0.1.1", conflict: false }, "Up to date", false],
    [{ phase: "running", ours: true }, "Up to date", true],
    [{ phase: "launching", step: "starting" }, "Up to date", true],
    [{ phase: "update", version: "0.1.1", bytes: 1 }, "Update available", false],
    [{ phase: "downloading", version: "0.1.1", done: 1, total: 2, bytesPerSecond: 1 }, "Updating", true],
    [{ phase: "verifying", version: "0.1.1" }, "Updating", true],
    [{ phase: "unavailable", message: "x" }, "Not available yet", false],
    // "Checking…" only while a check runs; a check that stopped before the files says so.
    [{ phase: "checking" }, "Checking…", false],
    [{ phase: "gameMissing" }, "Not checked", false],
    [{ phase: "error", message: "x" }, "Not checked", false],
    [{ phase: "blocked", title: "Steam", message: "m", action: "a" }, "Not checked", false],
  ];
  it.each(states)("%j: %s, disabled %s", (launch, text, disabled) => {
    expect(filesStatus(launch).text).toBe(text);
    expect(verifyDisabled(launch)).toBe(disabled);
  });
});

it("hints each section", () => {
  const settings = { language: "tr" } as Settings;
  const account = { handle: "driver" } as Account;
  expect(sectionHint("account", account, settings, "0.1.14")).toEqual({ text: "@driver", translated: false });
  expect(sectionHint("account", null, settings, "0.1.14")).toEqual({ text: "Signed out", translated: true });
  expect(sectionHint("launcher", null, settings, "0.1.14")?.text).toBe("TR");
  expect(sectionHint("about", null, settings, "0.1.14")?.text).toBe("v0.1.14");
  expect(sectionHint("support", null, settings, "0.1.14")).toBeNull();
});

describe("where the game folder came from", () => {
  it.each<[string, unknown, GameInfo | null, string]>([
    ["still loading", null, null, "loading"],
    ["Steam's", null, game, "steam"],
    ["the chosen one", "C:\\ETS2", game, "chosen"],
    ["the chosen one, written otherwise", "c:/ets2/", game, "chosen"],
    ["a chosen one without the game, Steam's used instead", "C:\\Downloads", game, "chosenWithoutGame"],
    ["a chosen one without the game, none found", "/home/anna/empty", { ...game, found: false, path: null }, "chosenWithoutGame"],
    ["none anywhere", null, { ...game, found: false, path: null }, "notFound"],
  ])("%s", (_name, gamePath, record, source) => {
    expect(folderSource(gamePath, record)).toBe(source);
  });

  it("keeps letter case on Linux", () => {
    expect(samePath("/home/anna/ETS2/", "/home/anna/ETS2")).toBe(true);
    expect(samePath("/home/anna/ets2", "/home/anna/ETS2")).toBe(false);
  });
});
