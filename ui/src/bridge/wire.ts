// Records as the back end sends them over the bridge: its answers and its events' payloads.

export type Language = "en" | "tr";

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
  // The package's files an update would fetch again.
  files?: number;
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
