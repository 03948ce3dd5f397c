import type {
  Account,
  CompatAnswer,
  Feed,
  GameProcess,
  GameRecord,
  Language,
  PendingCrash,
  SteamState,
  UpdateProgress,
  UpdateStatus,
} from "./wire";

type None = Record<never, never>;

// Every launcher command the page calls, with its arguments as sent and its answer.
export interface Commands {
  load_settings: { args: None; answer: string | null };
  save_settings: { args: { json: string; autostart: boolean }; answer: null };
  log_ui_error: { args: { message: string }; answer: null };
  open_logs: { args: None; answer: null };
  feed: { args: { lang: Language }; answer: Feed };
  sign_in: { args: None; answer: Account | null };
  account: { args: None; answer: Account | null };
  sign_out: { args: None; answer: null };
  steam_state: { args: None; answer: SteamState };
  game: { args: { path: string | null }; answer: GameRecord };
  send_compat: { args: None; answer: CompatAnswer | null };
  play: { args: { host: string; port: number; gameFolder: string | null; options: string }; answer: null };
  starter_found: { args: None; answer: boolean };
  ping: { args: { host: string }; answer: number | null };
  game_state: { args: None; answer: GameProcess };
  pending_crash: { args: None; answer: PendingCrash | null };
  answer_crash: { args: { sendReports: boolean; gameFolder: string | null }; answer: null };
  update_status: { args: None; answer: UpdateStatus | null };
  apply_update: { args: None; answer: boolean };
}

export type CommandName = keyof Commands;

export interface Events {
  "update-progress": UpdateProgress;
  "crash-found": null;
}

export type EventName = keyof Events;
