import type { LaunchState } from "../client/types";
import type { Language } from "../bridge/wire";
import { formatPercent, percent } from "../format";

export type ButtonIcon = "spinner" | "folder" | "buoy" | "download" | "play" | "login" | "runningOurs" | "runningOther" | "warning" | "retry";
// `status` is no button at all: the launcher waits for something only the player can do
// outside it, and says so.
export type ButtonLookName = "primary" | "primaryOff" | "quiet" | "status";
export type ButtonAction = "chooseFolder" | "gameVersionHelp" | "update" | "play" | "signIn" | null;

export interface MainButtonView {
  // A key of the text table, or a figure shown as it is.
  label: string;
  translate: boolean;
  icon: ButtonIcon;
  look: ButtonLookName;
  action: ButtonAction;
}

export interface PlayContext {
  signedIn: boolean;
  signingIn: boolean;
  serverDown: boolean;
  noServer: boolean;
  // The player chose a folder and it holds no game.
  folderWithoutGame: boolean;
}

const quiet = (label: string, icon: ButtonIcon, translate = true): MainButtonView => ({
  label,
  translate,
  icon,
  look: "quiet",
  action: null,
});

// What the one big button shows and does in each launch phase.
export function mainButton(state: LaunchState, context: PlayContext, language: Language): MainButtonView {
  switch (state.phase) {
    case "checking":
      return quiet("Checking…", "spinner");
    case "gameMissing":
      return { label: "Choose folder", translate: true, icon: "folder", look: "primary", action: "chooseFolder" };
    case "unsupported":
      return { label: "Do you need help?", translate: true, icon: "buoy", look: "primary", action: "gameVersionHelp" };
    case "update":
      return { label: "Update", translate: true, icon: "download", look: "primary", action: "update" };
    case "downloading":
      return quiet(formatPercent(language, percent(state.done, state.total)), "spinner", false);
    case "verifying":
      return quiet("Verifying", "spinner");
    case "ready":
      if (context.signedIn) {
        return context.serverDown || context.noServer
          ? { label: "Play", translate: true, icon: "play", look: "primaryOff", action: null }
          : { label: "Play", translate: true, icon: "play", look: "primary", action: "play" };
      }
      if (context.signingIn) return quiet("Sign in", "spinner");
      return { label: "Sign in", translate: true, icon: "login", look: "primary", action: "signIn" };
    case "launching":
      return quiet("Play", "spinner");
    case "running":
      return state.ours ? quiet("Fernhaulers is running", "runningOurs") : quiet("ETS2 is running", "runningOther");
    case "unavailable":
      return quiet("Play", "play");
    case "blocked":
      return { label: "Waiting for Steam", translate: true, icon: "spinner", look: "status", action: null };
    case "error":
      return { label: "Try again", translate: true, icon: "retry", look: "primary", action: "update" };
  }
}
