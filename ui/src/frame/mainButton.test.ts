import { describe, expect, it } from "vitest";
import type { LaunchState } from "../client/types";
import { mainButton, type PlayContext } from "./mainButton";

const signedIn: PlayContext = { signedIn: true, signingIn: false, serverDown: false, noServer: false, folderWithoutGame: false };
const ready: LaunchState = { phase: "ready", version: "0.1.1", conflict: false };

describe("the main button", () => {
  it.each<[string, LaunchState, PlayContext, string, string, string | null]>([
    ["checking", { phase: "checking" }, signedIn, "Checking…", "quiet", null],
    ["game missing", { phase: "gameMissing" }, signedIn, "Choose folder", "primary", "chooseFolder"],
    ["unsupported", { phase: "unsupported", version: "1.52", supported: "1.53", older: true, sameVersion: false }, signedIn,
      "Do you need help?", "primary", "gameVersionHelp"],
    ["update", { phase: "update", version: "0.1.2", bytes: 5 }, signedIn, "Update", "primary", "update"],
    ["downloading", { phase: "downloading", version: "0.1.2", done: 999, total: 1000, bytesPerSecond: 1 }, signedIn, "99%", "quiet", null],
    ["verifying", { phase: "verifying", version: "0.1.2" }, signedIn, "Verifying", "quiet", null],
    ["ready", ready, signedIn, "Play", "primary", "play"],
    ["ready, server down", ready, { ...signedIn, serverDown: true }, "Play", "primaryOff", null],
    ["ready, no server to join", ready, { ...signedIn, noServer: true }, "Play", "primaryOff", null],
    ["ready, signing in", ready, { ...signedIn, signedIn: false, signingIn: true }, "Sign in", "quiet", null],
    ["ready, signed out", ready, { ...signedIn, signedIn: false }, "Sign in", "primary", "signIn"],
    ["launching", { phase: "launching", step: "starting" }, signedIn, "Play", "quiet", null],
    ["running ours", { phase: "running", ours: true }, signedIn, "Fernhaulers is running", "quiet", null],
    ["running alone", { phase: "running", ours: false }, signedIn, "ETS2 is running", "quiet", null],
    ["unavailable", { phase: "unavailable", message: "x" }, signedIn, "Play", "quiet", null],
    ["blocked", { phase: "blocked", title: "Steam", message: "m", action: "Start Steam" }, signedIn, "Waiting for Steam", "status", null],
    ["error", { phase: "error", message: "x" }, signedIn, "Try again", "primary", "update"],
  ])("in %s reads %s", (_name, state, context, label, look, action) => {
    const view = mainButton(state, context, "en");
    expect([view.label, view.look, view.action]).toEqual([label, look, action]);
  });
});

describe("the download's percentage on the main button", () => {
  it("puts the sign where the language does", () => {
    const state: LaunchState = { phase: "downloading", version: "0.1.2", done: 27, total: 100, bytesPerSecond: 0 };
    expect(mainButton(state, signedIn, "en").label).toBe("27%");
    expect(mainButton(state, signedIn, "tr").label).toBe("%27");
  });
});
