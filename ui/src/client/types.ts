// Records the page reads from the back end's answers, the settings object and the launch state.

export type Language = "en" | "tr";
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

export interface Release {
  version: string;
  gameVersion: string;
}

export interface SpeedLimit {
  city: number | null;
  road: number | null;
}

export interface FeedServer {
  id: string;
  game: string;
  name: string;
  location: string;
  country: string;
  online: boolean;
  players: number;
  slots: number;
  host: string | null;
  port: number | null;
  planned: boolean;
  collisions: boolean;
  syncedWeather: boolean;
  speedLimit: SpeedLimit | null;
}

export interface Server extends FeedServer {
  map: string;
  pingMs: number | null;
}

export interface NewsItem {
  id: string;
  kind: "changelog" | "news" | "announcement";
  version?: string | null;
  title: string;
  summary: string;
  publishedAt: string;
  url: string;
  image: string | null;
}

export interface GameEvent {
  id: string;
  kind: "convoy" | "event";
  title: string;
  summary: string;
  meetupAt: string;
  departsAt: string;
  from: string;
  to: string;
  server: string;
  organiser: string;
  going: number;
  image: string | null;
  url: string;
}

export interface Feed {
  release: Release | null;
  servers: FeedServer[];
  news: NewsItem[];
  events: GameEvent[];
}

export interface GameRecord {
  id: string;
  found: boolean;
  path: string | null;
  version: string | null;
}

export interface GameInfo extends GameRecord {
  supported: boolean;
  release: string | null;
}

export interface CompatAnswer {
  gameVersion?: string | null;
  supported: boolean;
  reason?: string | null;
}

export interface UpdateStatus {
  needed: boolean;
  version: string;
  bytes: number;
  launcher?: unknown;
}

export interface UpdateProgress {
  done: number;
  total: number;
  bytesPerSecond: number;
}

export interface Role {
  name: string;
  color: string;
}

export interface Company {
  name: string;
  tag: string | null;
  handle: string;
  logo: string | null;
  banner: string | null;
}

export interface Account {
  id: number | string;
  name: string;
  handle: string;
  avatar: string | null;
  memberSince: string;
  role: Role | null;
  company: Company | null;
}

export interface PendingCrash {
  kind: string;
  at: number;
  exitCode: number | null;
  waiting: number;
}

export type GameProcess = "none" | "ets2" | "fernhaulers";
export type SteamState = "ok" | "signed_out" | "not_running";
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
  verify(): Promise<void>;
  play(serverId: string): Promise<"sign_in" | void>;
  openExternal(url: string): Promise<void>;
  openLogs(): Promise<void>;
  pendingCrash(): Promise<PendingCrash | null>;
  answerCrash(sendReports: boolean): Promise<void>;
  onCrash(listener: () => void): () => void;
  minimize(): Promise<void>;
  close(): Promise<void>;
}
