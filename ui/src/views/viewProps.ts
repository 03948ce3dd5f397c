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
  // The servers have answered at least once (the footer's connection dot).
  serversEverLoaded: boolean;
}

export interface PageActions {
  setView(view: ViewId): void;
  save(settings: Settings): void;
  signIn(): void;
  signOut(): void;
  play(): void;
  chooseGameFolder(): void;
  setGame(game: GameInfo): void;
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
