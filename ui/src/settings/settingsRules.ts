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
    case "checking":
      return { tone: "muted", text: "Checking…" };
    default:
      // The check stopped before the files (no game, Steam, a failure): nothing runs now.
      return { tone: "muted", text: "Not checked" };
  }
}

// Folders as the two systems write them: "C:\Games\ETS2\" and "c:/games/ets2" are one folder
// on Windows; Linux keeps letter case.
export function samePath(a: string, b: string): boolean {
  const windows = (path: string) => path.includes("\\") || /^[A-Za-z]:/.test(path);
  const tidy = (path: string) => {
    const trimmed = path.replace(/[\\/]+$/, "");
    return windows(a) || windows(b) ? trimmed.replace(/\//g, "\\").toLowerCase() : trimmed;
  };
  return tidy(a) === tidy(b);
}

// Where the game folder came from, as the Game section and the play bar tell it.
export type FolderSource = "loading" | "chosen" | "steam" | "chosenWithoutGame" | "notFound";

export function folderSource(gamePath: unknown, game: GameInfo | null): FolderSource {
  if (!game) return "loading";
  const chosen = typeof gamePath === "string" && gamePath !== "" ? gamePath : null;
  if (chosen !== null && !(game.found && game.path !== null && samePath(chosen, game.path))) return "chosenWithoutGame";
  if (!game.found) return "notFound";
  return chosen !== null ? "chosen" : "steam";
}

export const folderHints: Record<Exclude<FolderSource, "loading">, string> = {
  chosen: "The folder you chose.",
  steam: "Found from your Steam library. Change it only if that failed.",
  chosenWithoutGame: "That folder does not hold Euro Truck Simulator 2. Choose the folder it is installed in.",
  notFound: "Choose the folder Euro Truck Simulator 2 is installed in.",
};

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
