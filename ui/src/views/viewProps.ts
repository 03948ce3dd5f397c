import type { Account, GameEvent, NewsItem } from "../bridge/wire";
import type { GameInfo, LaunchState, LauncherClient, Server, Settings } from "../client/types";
import type { ViewId } from "./viewList";

// What the frame holds for the whole page, read by every view.
export interface PageState {
  view: ViewId;
  settings: Settings | null;
  launch: LaunchState;
  servers: Server[] | null;
  news: NewsItem[] | null;
  events: GameEvent[] | null;
  game: GameInfo | null;
  account: Account | null;
  accountLoaded: boolean;
  signingIn: boolean;
  // Where the player pressed Sign in, while the launcher waits for the browser.
  signInPlace: SignInPlace | null;
  // The failure text of each list whose latest load failed.
  failures: Partial<Record<ListName, string>>;
  // What the latest answer from the site said (the footer's connection line).
  connection: Connection;
}

export type SignInPlace = "rail" | "playBar" | "settings" | "companies" | "crash";
export type ListName = "servers" | "news" | "events";
export type Connection = "checking" | "connected" | "failed";

export interface PageActions {
  setView(view: ViewId): void;
  save(settings: Settings): void;
  signIn(place: SignInPlace): void;
  // Stops waiting for the browser's approval.
  cancelSignIn(): void;
  // Shows a waiting sign-in on the rail once the place that started it is gone.
  waitOnRail(): void;
  signOut(): void;
  play(): void;
  chooseGameFolder(): void;
  setGame(game: GameInfo): void;
  // Asks again for the lists that failed, and checks again after a failed check.
  retry(): void;
}

// What every content view receives from the frame; the frame renders views only once the
// settings have arrived.
export interface ViewProps {
  client: LauncherClient;
  page: PageState;
  settings: Settings;
  actions: PageActions;
}

export function playServerOf(page: PageState, settings: Settings): Server | null {
  return page.servers?.find((server) => server.id === settings.server) ?? null;
}
