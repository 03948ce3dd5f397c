import type { HostBridge } from "../host";
import type { CommandName, Commands, EventName, Events } from "../bridge/commands";
import type { Feed, FeedServer } from "../bridge/wire";

type Handler<C extends CommandName> = (args: Commands[C]["args"]) => Commands[C]["answer"] | Promise<Commands[C]["answer"]>;
export type Handlers = { [C in CommandName]: Handler<C> };

export function sampleServer(overrides: Partial<FeedServer> = {}): FeedServer {
  return {
    id: "eu-1",
    game: "ets2",
    name: "Europe #1",
    location: "Gravelines",
    country: "FR",
    online: true,
    players: 120,
    slots: 3500,
    host: "eu1.example.test",
    port: 42420,
    planned: false,
    collisions: true,
    syncedWeather: true,
    speedLimit: null,
    ...overrides,
  };
}

export function sampleFeed(overrides: Partial<Feed> = {}): Feed {
  return {
    release: { version: "0.1.1", gameVersion: "1.53" },
    servers: [sampleServer()],
    news: [],
    events: [],
    ...overrides,
  };
}

// The one stand-in for the launcher's bridge object: every command answers from a handler a
// test may replace, failures are rejected strings as the host sends them, and events are
// emitted by the test.
export class FakeBridge implements HostBridge {
  readonly calls: { command: string; args: Record<string, unknown> }[] = [];
  readonly windowCalls: string[] = [];
  readonly openedUrls: string[] = [];
  pickedFolder: string | null = null;
  private readonly eventHandlers = new Map<string, Set<(event: { payload: unknown }) => void>>();

  handlers: Handlers = {
    load_settings: () => null,
    save_settings: () => null,
    log_ui_error: () => null,
    open_logs: () => null,
    feed: () => sampleFeed(),
    sign_in: () => null,
    account: () => null,
    sign_out: () => null,
    steam_state: () => "ok",
    game: (args) => ({ id: "ets2", found: true, path: args.path ?? "/games/ets2", version: "1.53.1.0" }),
    send_compat: () => null,
    play: () => null,
    starter_found: () => true,
    ping: () => 24,
    game_state: () => "none",
    pending_crash: () => null,
    answer_crash: () => null,
    update_status: () => ({ needed: false, version: "0.1.1", bytes: 0 }),
    apply_update: () => false,
  };

  on<C extends CommandName>(command: C, handler: Handler<C>): this {
    (this.handlers as Record<string, unknown>)[command] = handler;
    return this;
  }

  // A command that fails with the given text, as the host rejects it.
  failing(command: CommandName, text: string): this {
    (this.handlers as Record<string, unknown>)[command] = () => Promise.reject(text);
    return this;
  }

  called(command: CommandName): Record<string, unknown>[] {
    return this.calls.filter((c) => c.command === command).map((c) => c.args);
  }

  async invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push({ command, args });
    const handler = (this.handlers as Record<string, ((a: unknown) => unknown) | undefined>)[command];
    if (!handler) throw `unknown command ${command}`;
    return handler(args);
  }

  async listen(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void> {
    const set = this.eventHandlers.get(event) ?? new Set();
    set.add(handler);
    this.eventHandlers.set(event, set);
    return () => set.delete(handler);
  }

  emit<E extends EventName>(event: E, payload: Events[E]): void {
    for (const handler of this.eventHandlers.get(event) ?? []) handler({ payload });
  }

  listenerCount(event: EventName): number {
    return this.eventHandlers.get(event)?.size ?? 0;
  }

  window = {
    minimize: async () => void this.windowCalls.push("minimize"),
    close: async () => void this.windowCalls.push("close"),
    startDragging: async () => void this.windowCalls.push("startDragging"),
    toggleMaximize: async () => void this.windowCalls.push("toggleMaximize"),
    hideWhileGameRuns: async () => void this.windowCalls.push("hideWhileGameRuns"),
  };

  async openUrl(url: string): Promise<void> {
    this.openedUrls.push(url);
  }

  async pickFolder(): Promise<string | null> {
    return this.pickedFolder;
  }
}

// A promise a test settles by hand, to hold a command open.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
