import type { Tone } from "../blocks/StatusTag";
import type { Account } from "../bridge/wire";
import type { GameInfo, LaunchState, Settings } from "../client/types";

export type SectionId = "account" | "game" | "launcher" | "support" | "about";

export const sections: { id: SectionId; label: string }[] = [
  { id: "account", label: "Account" },
  { id: "game", label: "Game" },
  { id: "launcher", label: "Launcher" },
  { id: "support", label: "Support" },
  { id: "about", label: "About" },
];

// The hint beside a section's entry; "Signed out" is the only one that is a text key.
export function sectionHint(
  section: SectionId,
  account: Account | null,
  settings: Settings,
  version: string,
): { text: string; translated: boolean } | null {
  switch (section) {
    case "account":
      return account ? { text: `@${account.handle}`, translated: false } : { text: "Signed out", translated: true };
    case "game":
      return { text: "ETS2", translated: false };
    case "launcher":
      return { text: settings.language.toUpperCase(), translated: false };
    case "support":
      return null;
    case "about":
      return { text: `v${version}`, translated: false };
  }
}

export function filesStatus(launch: LaunchState): { tone: Tone; text: string } {
  switch (launch.phase) {
    case "ready":
    case "running":
    case "launching":
      return { tone: "success", text: "Up to date" };
    case "update":
      return { tone: "info", text: "Update available" };
    case "downloading":
    case "verifying":
      return { tone: "info", text: "Updating" };
    case "unavailable":
      return { tone: "muted", text: "Not available yet" };
    default:
      return { tone: "muted", text: "Checking…" };
  }
}

const verifyBlocked = new Set<LaunchState["phase"]>(["verifying", "downloading", "launching", "running"]);

export function verifyDisabled(launch: LaunchState): boolean {
  return verifyBlocked.has(launch.phase);
}

export const launchOptionsLimit = 200;

// Three lines for a support ticket; deliberately not translated.
export function diagnostics(version: string, game: GameInfo | null, userAgent: string): string {
  const gameLine = game?.found ? `ETS2 ${game.version ?? ""}`.trimEnd() : "not found";
  return [`Fernhaulers launcher ${version}`, `Game: ${gameLine}`, `Platform: ${userAgent}`].join("\n");
}
