// The page's own records over the wire's: the settings object, the servers with their pings,
// the game as checked, the launch state and the client every screen talks to.
import type { Account, FeedServer, GameEvent, GameRecord, Language, NewsItem, PendingCrash } from "../bridge/wire";

export type Theme = "dark" | "light" | "system";

export interface Settings {
  language: Language;
  theme: Theme;
  game: "ets2" | "ats";
  server: string;
  joins: string[];
  gamePath: string | null;
  closeOnLaunch: boolean;
  startWithWindows: boolean;
  launchOptions: string;
  // Keys this page does not know are kept and written back unchanged.
  [unknownKey: string]: unknown;
}

export interface Server extends FeedServer {
  map: string;
  pingMs: number | null;
}

export interface GameInfo extends GameRecord {
  supported: boolean;
  release: string | null;
}

export type LaunchStep = "starting" | "injecting" | "connecting";

export type LaunchState =
  | { phase: "checking" }
  | { phase: "gameMissing" }
  | { phase: "unsupported"; version: string; supported: string; older: boolean; sameVersion: boolean }
  | { phase: "running"; ours: boolean }
  | { phase: "blocked"; title: string; message: string; action: string }
  | { phase: "unavailable"; message: string }
  | { phase: "ready"; version: string; conflict: boolean }
  | { phase: "update"; version: string; bytes: number }
  | { phase: "downloading"; version: string; done: number; total: number; bytesPerSecond: number }
  | { phase: "verifying"; version: string }
  | { phase: "launching"; step: LaunchStep }
  | { phase: "error"; message: string };

export type Phase = LaunchState["phase"];

const busyPhases: ReadonlySet<Phase> = new Set(["checking", "launching", "update", "downloading", "verifying"]);

export function isBusy(state: LaunchState): boolean {
  return busyPhases.has(state.phase);
}

export type Listener<T> = (value: T) => void;

// What a files check found: how many files it fetched again (0: all were in order).
export interface VerifyResult {
  repaired: number;
}

// The one object every screen talks to; hosted or preview, chosen once at start.
export interface LauncherClient {
  readonly preview: boolean;
  readonly version: string;
  account(): Promise<Account | null>;
  signIn(): Promise<Account | null>;
  signOut(): Promise<void>;
  servers(): Promise<Server[]>;
  news(): Promise<NewsItem[]>;
  events(): Promise<GameEvent[]>;
  game(): Promise<GameInfo>;
  chooseGameFolder(): Promise<GameInfo>;
  settings(): Promise<Settings>;
  saveSettings(settings: Settings): Promise<void>;
  onLaunchState(listener: Listener<LaunchState>): () => void;
  update(): Promise<void>;
  // Null when the check could not say (it failed, or a download was already running).
  verify(): Promise<VerifyResult | null>;
  play(serverId: string): Promise<"sign_in" | void>;
  openExternal(url: string): Promise<void>;
  openLogs(): Promise<void>;
  pendingCrash(): Promise<PendingCrash | null>;
  answerCrash(sendReports: boolean): Promise<void>;
  onCrash(listener: () => void): () => void;
  minimize(): Promise<void>;
  close(): Promise<void>;
}
