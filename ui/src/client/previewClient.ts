import { links } from "../links";
import { restoreSettings, settingsStorageKey, storage } from "./settings";
import type { Account, GameEvent, NewsItem, PendingCrash } from "../bridge/wire";
import type { GameInfo, LaunchState, LauncherClient, Listener, Server, Settings, VerifyResult } from "./types";

const day = 86_400_000;
const previewRelease = "0.1.1";
const previewBytes = 38_400_000;

export const previewTiming = {
  updateAfterMs: 1_200,
  downloadSteps: 40,
  downloadStepMs: 100,
  verifyToReadyMs: 900,
  verifyNowMs: 1_400,
  launchStepMs: 1_100,
  runningMs: 6_000,
} as const;

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// The present moment moved by whole days, with the local clock set to the given time.
function sampleDate(days: number, hours = 0, minutes = 0): string {
  const date = new Date(Date.now() + days * day);
  date.setHours(hours, minutes, 0, 0);
  return date.toISOString();
}

function sampleServers(): Server[] {
  const base = {
    game: "ets2",
    map: "Base game",
    slots: 3500,
    players: 0,
    collisions: true,
    syncedWeather: true,
    speedLimit: { city: null, road: null },
    planned: false,
    host: null,
    port: null,
  };
  return [
    { ...base, id: "eu-1", name: "Europe #1", location: "Gravelines", country: "FR", online: true, pingMs: 24 },
    { ...base, id: "eu-2", name: "Europe #2", location: "Frankfurt", country: "DE", online: false, pingMs: null },
    { ...base, id: "tr-1", name: "Türkiye #1", location: "Istanbul", country: "TR", online: false, pingMs: null },
  ];
}

function samplePosts(): NewsItem[] {
  const ago = (days: number) => new Date(Date.now() - days * day).toISOString();
  const short = "Placeholder text for the launcher preview.";
  return [
    { id: "p1", kind: "changelog", version: "0.1.1", title: "Preview: a release note",
      summary: "Placeholder text for the launcher preview. The real feed comes from the website.",
      publishedAt: ago(1), url: links.changelog, image: "/field.webp" },
    { id: "p2", kind: "news", title: "Preview: a news post",
      summary: "Placeholder text for the launcher preview. Titles, dates and pictures here are not real.",
      publishedAt: ago(3), url: links.news, image: "/forest.webp" },
    { id: "p3", kind: "announcement", title: "Preview: an announcement", summary: short,
      publishedAt: ago(5), url: links.news, image: null },
    { id: "p4", kind: "news", title: "Preview: another post", summary: short,
      publishedAt: ago(6), url: links.news, image: "/pilot.webp" },
  ];
}

function sampleEvents(): GameEvent[] {
  const short = "Placeholder text for the launcher preview.";
  const event = (
    id: string, kind: GameEvent["kind"], title: string, days: number,
    meetup: [number, number], departs: [number, number], from: string, to: string,
    organiser: string, image: string, summary = short,
  ): GameEvent => ({
    id, kind, title, summary, from, to, organiser, image,
    meetupAt: sampleDate(days, ...meetup),
    departsAt: sampleDate(days, ...departs),
    server: "Europe #1", going: 0, url: links.events,
  });
  return [
    event("e1", "convoy", "Preview: an evening convoy", 1, [19, 0], [20, 0], "Köln", "Hamburg", "Preview Company",
      "/hero.webp", "Placeholder text for the launcher preview. Real events come from the website."),
    event("e2", "event", "Preview: a community event", 8, [18, 30], [19, 0], "Calais", "Duisburg", "Fernhaulers", "/forest.webp"),
    event("e3", "convoy", "Preview: a weekend run", 15, [15, 0], [16, 0], "Praha", "Wien", "Preview Company", "/pilot.webp"),
    event("e4", "convoy", "Preview: a night convoy", 36, [21, 0], [22, 0], "Milano", "Lyon", "Preview Company", "/field.webp"),
  ];
}

const sampleGame: GameInfo = {
  id: "ets2",
  found: true,
  path: "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Euro Truck Simulator 2",
  version: "1.53",
  supported: true,
  release: previewRelease,
};

// The launcher client outside the launcher: sample data after short delays and a believable
// session (update, download, launch) so every screen and phase can be seen without a host.
export class PreviewClient implements LauncherClient {
  readonly preview = true;
  readonly version = __BUILD_SETTINGS__.version;

  private state: LaunchState = { phase: "checking" };
  private readonly listeners = new Set<Listener<LaunchState>>();
  private signedIn: Account | null = null;

  constructor(private readonly address: string = window.location.href) {
    setTimeout(
      () => this.setState({ phase: "update", version: previewRelease, bytes: previewBytes }),
      previewTiming.updateAfterMs,
    );
  }

  private setState(next: LaunchState): void {
    this.state = next;
    for (const listener of [...this.listeners]) listener(next);
  }

  private versionOfState(): string {
    return "version" in this.state && typeof this.state.version === "string" ? this.state.version : previewRelease;
  }

  async account() {
    return this.signedIn;
  }

  async signIn(): Promise<Account> {
    await wait(900);
    this.signedIn = {
      id: 1,
      name: "Preview Driver",
      handle: "preview",
      avatar: null,
      memberSince: new Date(Date.now() - 20 * day).toISOString(),
      role: null,
      company: null,
    };
    return this.signedIn;
  }

  async signOut() {
    this.signedIn = null;
  }

  async servers() {
    await wait(250);
    return sampleServers();
  }

  async news() {
    await wait(350);
    return samplePosts();
  }

  async events() {
    await wait(300);
    return sampleEvents();
  }

  async game() {
    return { ...sampleGame };
  }

  async chooseGameFolder() {
    await wait(300);
    return { ...sampleGame, found: true };
  }

  async settings(): Promise<Settings> {
    return restoreSettings(storage.read(settingsStorageKey));
  }

  async saveSettings(settings: Settings) {
    storage.write(settingsStorageKey, JSON.stringify(settings));
  }

  onLaunchState(listener: Listener<LaunchState>): () => void {
    this.listeners.add(listener);
    listener(this.state);
    return () => {
      this.listeners.delete(listener);
    };
  }

  async update(): Promise<void> {
    const state = this.state;
    if (state.phase !== "update" && state.phase !== "error") return;
    const version = state.phase === "update" ? state.version : previewRelease;
    const total = state.phase === "update" ? state.bytes : previewBytes;
    const steps = previewTiming.downloadSteps;
    for (let step = 0; step < steps; step++) {
      this.setState({
        phase: "downloading",
        version,
        done: Math.round((total * step) / steps),
        total,
        bytesPerSecond: 9_600_000 + Math.floor(Math.random() * 1_200_000),
      });
      await wait(previewTiming.downloadStepMs);
    }
    this.setState({ phase: "verifying", version });
    await wait(previewTiming.verifyToReadyMs);
    this.setState({ phase: "ready", version, conflict: false });
  }

  async verify(): Promise<VerifyResult> {
    const version = this.versionOfState();
    this.setState({ phase: "verifying", version });
    await wait(previewTiming.verifyNowMs);
    this.setState({ phase: "ready", version, conflict: false });
    return { repaired: 0 };
  }

  async play(): Promise<void> {
    if (this.state.phase !== "ready") return;
    const version = this.state.version;
    for (const step of ["starting", "injecting", "connecting"] as const) {
      this.setState({ phase: "launching", step });
      await wait(previewTiming.launchStepMs);
    }
    this.setState({ phase: "running", ours: true });
    await wait(previewTiming.runningMs);
    this.setState({ phase: "ready", version, conflict: false });
  }

  async openExternal(url: string) {
    window.open(url, "_blank", "noopener");
  }

  async openLogs() {}

  async pendingCrash(): Promise<PendingCrash | null> {
    const kind = new URL(this.address).searchParams.get("crash");
    if (kind === null) return null;
    return { kind, at: Math.floor(Date.now() / 1000) - 40, exitCode: 0xc0000005, waiting: 2 };
  }

  async answerCrash() {
    await wait(900);
  }

  onCrash() {
    return () => {};
  }

  async minimize() {}

  async close() {}
}
