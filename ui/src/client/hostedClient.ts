import type { Bridge } from "../bridge/bridge";
import type { Feed, UpdateStatus } from "../bridge/wire";
import type { GameInfo, LaunchState, LauncherClient, Listener, Server, Settings, VerifyResult } from "./types";
import { isBusy } from "./types";
import { frameDrawn } from "./frameDrawn";
import { defaultSettings, failedGameVersionKey, restoreSettings, settingsStorageKey, storage } from "./settings";
import { splitFailure } from "../bridge/failure";
import { versionMatches, versionOlder } from "./versions";

export const feedCacheMs = 25_000;
export const recheckMs = 4_000;
export const updateQueryMs = 600_000;
export const playFollowUpMs = 6_000;
// After a failed update the background check asks again after these pauses, doubling.
export const updateRetryFirstMs = 15_000;
export const updateRetryLastMs = 600_000;
export const folderPickerTitle = "Euro Truck Simulator 2";

export const launchTexts = {
  steamSignedOut: "Sign in to Steam to play.",
  steamNotRunning: "Start Steam to play.",
  steamSignIn: "Sign in to Steam",
  steamStart: "Start Steam",
  noRelease: "No Fernhaulers release is out yet.",
  notJoinable: "This server cannot be joined right now.",
  notInstalled: "Fernhaulers is not installed yet. It comes with the first release.",
  updateThroughPackage:
    "A newer Fernhaulers launcher is out. Update Fernhaulers through the package you installed it from.",
  launcherNotInstalled: "The launcher update could not be installed.",
  updateIncomplete: "The update ended, yet some of its files are still not in place.",
} as const;

// Command failures are plain strings; anything else (a bridge fault) is shown by its message.
export function failureText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

// The launcher client inside the launcher: every member is one or more commands over the bridge,
// and the launch state is kept current by the check sequence and its background rhythm.
export class HostedClient implements LauncherClient {
  readonly preview = false;
  readonly version = __BUILD_SETTINGS__.version;

  private language = defaultSettings().language;
  private feedCache: { request: Promise<Feed>; at: number } | null = null;
  private chosenFolder: string | null = null;
  private state: LaunchState = { phase: "checking" };
  private readonly listeners = new Set<Listener<LaunchState>>();
  private recheckTimer: ReturnType<typeof setTimeout> | null = null;
  // A release this launcher cannot install for itself: the notice stays until a check that
  // asks for the update status again finds otherwise.
  private launcherOutdated: string | null = null;
  // The release whose launcher installer already failed in this run: not handed over again,
  // and its failure shown until a check asks for the update status again.
  private launcherFailedFor: string | null = null;
  private launcherFailure: string | null = null;
  // The client package is known not to be whole: its last update failed, or an update that
  // answered done left files needed. Play stays off until a check finds the package whole.
  private packageFault: { message: string; retryAt: number; pauseMs: number } | null = null;
  // Releases whose update answered done in this run; one still needed is not applied again.
  private readonly appliedReleases = new Set<string>();
  private lastUpdateQuery: number | null = null;
  private conflict = false;
  private downloading = false;

  // `drawn` waits for the page to show what it has: the package check hashes the client folder
  // on every core but one, and would otherwise take them from the first paint of Home.
  constructor(
    private readonly bridge: Bridge,
    private readonly drawn: () => Promise<void> = frameDrawn,
  ) {}

  private setState(next: LaunchState): void {
    this.state = next;
    for (const listener of [...this.listeners]) listener(next);
  }

  private feed(): Promise<Feed> {
    const now = Date.now();
    if (this.feedCache && now - this.feedCache.at < feedCacheMs) return this.feedCache.request;
    const request = this.bridge.invoke("feed", { lang: this.language });
    const entry = { request, at: now };
    this.feedCache = entry;
    request.catch(() => {
      if (this.feedCache === entry) this.feedCache = null;
    });
    return request;
  }

  private adopt(settings: Settings): void {
    if (settings.language !== this.language) this.feedCache = null;
    this.language = settings.language;
    this.chosenFolder = typeof settings.gamePath === "string" ? settings.gamePath : null;
  }

  async account() {
    return this.bridge.invoke("account").catch(() => null);
  }

  // A failed sign-in or sign-out (a keyring that is missing or locked, above all) is shown in
  // the play bar: the player has just approved in the browser, or expects to be signed out.
  async signIn() {
    return this.bridge.invoke("sign_in").catch((error: unknown) => this.showFailure(error));
  }

  async signOut() {
    await this.bridge.invoke("sign_out").catch((error: unknown) => this.showFailure(error));
  }

  private showFailure(error: unknown): never {
    this.setState({ phase: "error", message: failureText(error) });
    throw error;
  }

  async servers(): Promise<Server[]> {
    const feed = await this.feed();
    return Promise.all(
      feed.servers.map(async (server) => {
        const pingMs =
          server.host && !server.planned
            ? await this.bridge.invoke("ping", { host: server.host }).catch(() => null)
            : null;
        return { ...server, map: "Base game", pingMs };
      }),
    );
  }

  async news() {
    return (await this.feed()).news;
  }

  async events() {
    return (await this.feed()).events;
  }

  async game(): Promise<GameInfo> {
    const record = await this.bridge.invoke("game", { path: this.chosenFolder });
    const release = await this.feed().then(
      (feed) => feed.release,
      () => null,
    );
    return {
      ...record,
      supported: versionMatches(release?.gameVersion, record.version),
      release: release?.version ?? null,
    };
  }

  async chooseGameFolder(): Promise<GameInfo> {
    const folder = await this.bridge.pickFolder(folderPickerTitle);
    if (folder) {
      this.chosenFolder = folder;
      const current = await this.settings();
      await this.saveSettings({ ...current, gamePath: folder });
      void this.check(false);
    }
    return this.game();
  }

  async settings(): Promise<Settings> {
    let settings: Settings;
    try {
      const stored = await this.bridge.invoke("load_settings");
      settings = restoreSettings(stored ?? storage.read(settingsStorageKey));
    } catch {
      settings = defaultSettings();
    }
    this.adopt(settings);
    return settings;
  }

  async saveSettings(settings: Settings): Promise<void> {
    this.adopt(settings);
    await this.bridge
      .invoke("save_settings", { json: JSON.stringify(settings), autostart: settings.startWithWindows === true })
      .catch(() => {});
  }

  onLaunchState(listener: Listener<LaunchState>): () => void {
    const first = this.listeners.size === 0;
    this.listeners.add(listener);
    listener(this.state);
    if (first) void this.check(false);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private armRecheck(): void {
    if (this.recheckTimer !== null) clearTimeout(this.recheckTimer);
    this.recheckTimer = setTimeout(() => {
      this.recheckTimer = null;
      if (isBusy(this.state)) this.armRecheck();
      else void this.check(true);
    }, recheckMs);
  }

  // The check sequence. A quiet one (the background recheck) shows no "checking" and asks
  // for the update status at most every ten minutes.
  private async check(quiet: boolean): Promise<void> {
    try {
      await this.checkSteps(quiet);
    } finally {
      this.armRecheck();
    }
  }

  private async checkSteps(quiet: boolean): Promise<void> {
    if (!quiet) this.setState({ phase: "checking" });

    let game: GameInfo;
    let feed: Feed;
    try {
      [game, feed] = await Promise.all([this.game(), this.feed()]);
    } catch (error) {
      this.setState({ phase: "error", message: failureText(error) });
      return;
    }
    if (!game.found) {
      this.setState({ phase: "gameMissing" });
      return;
    }

    const compat = await this.bridge.invoke("send_compat").catch(() => null);
    if (compat?.gameVersion) {
      if (!compat.supported && compat.reason === "changed") {
        this.conflict = true;
      } else if (compat.supported) {
        this.conflict = false;
        storage.remove(failedGameVersionKey);
      } else {
        storage.write(failedGameVersionKey, compat.gameVersion);
      }
    }

    const failedVersion = storage.read(failedGameVersionKey);
    if (game.version && game.version === failedVersion) {
      const required = feed.release?.gameVersion ?? "";
      this.setState({
        phase: "unsupported",
        version: game.version,
        supported: required,
        older: versionOlder(game.version, required),
        sameVersion: required !== "" && versionMatches(required, game.version),
      });
      return;
    }

    const process = await this.bridge.invoke("game_state").catch(() => "none" as const);
    if (process !== "none") {
      this.setState({ phase: "running", ours: process === "fernhaulers" });
      return;
    }

    const steam = await this.bridge.invoke("steam_state").catch(() => "ok" as const);
    if (steam === "signed_out") {
      this.setState({
        phase: "blocked",
        title: "Steam",
        message: launchTexts.steamSignedOut,
        action: launchTexts.steamSignIn,
      });
      return;
    }
    if (steam !== "ok") {
      this.setState({
        phase: "blocked",
        title: "Steam",
        message: launchTexts.steamNotRunning,
        action: launchTexts.steamStart,
      });
      return;
    }

    const release = feed.release;
    if (!release) {
      const starter = await this.bridge.invoke("starter_found").catch(() => false);
      this.setState(
        starter
          ? { phase: "ready", version: "local", conflict: this.conflict }
          : { phase: "unavailable", message: launchTexts.noRelease },
      );
      return;
    }

    if (quiet && this.packageFault && Date.now() < this.packageFault.retryAt) {
      this.setState({ phase: "error", message: this.packageFault.message });
      return;
    }
    if (
      quiet &&
      !this.packageFault &&
      this.lastUpdateQuery !== null &&
      Date.now() - this.lastUpdateQuery < updateQueryMs
    ) {
      this.setState(
        this.launcherOutdated
          ? { phase: "unavailable", message: this.launcherOutdated }
          : this.launcherFailure
            ? { phase: "error", message: this.launcherFailure }
            : { phase: "ready", version: release.version, conflict: this.conflict },
      );
      return;
    }

    this.lastUpdateQuery = Date.now();
    this.launcherOutdated = null;
    this.launcherFailure = null;
    await this.drawn();
    let status: UpdateStatus | null;
    try {
      status = await this.bridge.invoke("update_status");
    } catch {
      // Without an answer a package known to be broken stays broken; otherwise Play is not held up.
      if (this.packageFault) {
        this.failPackage(this.packageFault.message);
        return;
      }
      status = null;
    }
    if (status?.needed) {
      await this.startUpdate(status, release.version, false);
      return;
    }
    this.packageFault = null;
    this.setState({ phase: "ready", version: release.version, conflict: this.conflict });
  }

  // An update the check found needed: downloaded, unless this run already knows it cannot help.
  private async startUpdate(status: UpdateStatus, releaseVersion: string, awaitDownload: boolean): Promise<void> {
    if (status.launcher === true && this.launcherFailedFor === status.version) {
      // The installer failed for this release: the launcher stays as it is, and the package it
      // has installed plays as long as it is whole.
      if (this.packageFault) {
        this.setState({ phase: "error", message: this.packageFault.message });
        return;
      }
      const starter = await this.bridge.invoke("starter_found").catch(() => false);
      this.setState(
        starter
          ? { phase: "ready", version: releaseVersion, conflict: this.conflict }
          : { phase: "error", message: launchTexts.launcherNotInstalled },
      );
      return;
    }
    if (status.launcher !== true && this.appliedReleases.has(status.version)) {
      this.failPackage(launchTexts.updateIncomplete);
      return;
    }
    this.setState({ phase: "update", version: status.version, bytes: status.bytes });
    const download = this.download(status.version, status.bytes);
    if (awaitDownload) await download;
  }

  private failPackage(message: string): void {
    const pauseMs = this.packageFault
      ? Math.min(this.packageFault.pauseMs * 2, updateRetryLastMs)
      : updateRetryFirstMs;
    this.packageFault = { message, retryAt: Date.now() + pauseMs, pauseMs };
    this.setState({ phase: "error", message });
  }

  private async download(version: string, bytes: number): Promise<void> {
    if (this.downloading) return;
    this.downloading = true;
    let unsubscribe: (() => void) | null = null;
    try {
      unsubscribe = await this.bridge.listen("update-progress", (progress) => {
        this.setState({
          phase: "downloading",
          version,
          done: progress.done,
          total: progress.total ? progress.total : bytes,
          bytesPerSecond: progress.bytesPerSecond,
        });
      });
      this.setState({ phase: "downloading", version, done: 0, total: bytes, bytesPerSecond: 0 });
      const replacing = await this.bridge.invoke("apply_update");
      // The launcher is handing over to its installer and will end: keep showing the download.
      if (replacing) return;
      this.appliedReleases.add(version);
      storage.remove(failedGameVersionKey);
      this.setState({ phase: "verifying", version });
      this.downloading = false;
      void this.check(false);
    } catch (error) {
      const message = failureText(error);
      const { sentence } = splitFailure(message);
      if (sentence === launchTexts.updateThroughPackage) {
        // Nothing to retry: the player updates through their package manager.
        this.launcherOutdated = launchTexts.updateThroughPackage;
        this.setState({ phase: "unavailable", message: launchTexts.updateThroughPackage });
      } else if (sentence === launchTexts.launcherNotInstalled) {
        // Not handed over again for this release in this run; the error stays until a check.
        this.launcherFailedFor = version;
        this.launcherFailure = message;
        this.setState({ phase: "error", message });
      } else {
        this.failPackage(message);
      }
    } finally {
      this.downloading = false;
      unsubscribe?.();
    }
  }

  async update(): Promise<void> {
    await this.check(false);
  }

  async verify(): Promise<VerifyResult | null> {
    if (this.downloading) return null;
    const version = await this.feed().then(
      (feed) => feed.release?.version ?? "",
      () => "",
    );
    this.setState({ phase: "verifying", version });
    this.lastUpdateQuery = Date.now();
    // A failed query counts as no update, as in the check, but then nothing was checked;
    // neither was anything without a release to check against.
    const status = await this.bridge.invoke("update_status").catch(() => null);
    if (status?.needed) {
      await this.startUpdate(status, version, true);
      // A download that failed, or one not started again, leaves its error showing.
      return this.state.phase === "error" ? null : { repaired: status.files ?? 0 };
    }
    await this.check(false);
    return status ? { repaired: 0 } : null;
  }

  async play(serverId: string): Promise<"sign_in" | void> {
    this.conflict = false;
    const feed = await this.feed();
    const server = feed.servers.find((s) => s.id === serverId && !s.planned);
    if (!server || !server.host || !server.port) {
      this.setState({ phase: "error", message: launchTexts.notJoinable });
      return;
    }
    this.setState({ phase: "launching", step: "starting" });

    const process = await this.bridge.invoke("game_state").catch(() => "none" as const);
    if (process !== "none") {
      this.setState({ phase: "running", ours: process === "fernhaulers" });
      this.armRecheck();
      return;
    }

    try {
      const settings = await this.settings();
      await this.bridge.invoke("play", {
        host: server.host,
        port: server.port,
        gameFolder: this.chosenFolder,
        options: typeof settings.launchOptions === "string" ? settings.launchOptions : "",
      });
      this.setState({ phase: "running", ours: true });
      this.armRecheck();
      // Hidden rather than closed, so that the launcher sees the game end and comes back.
      if (settings.closeOnLaunch === true) await this.bridge.hideWhileGameRuns();
    } catch (error) {
      const text = failureText(error);
      if (text === "sign_in") {
        await this.check(false);
        return "sign_in";
      }
      this.setState(
        text === "not_installed"
          ? { phase: "unavailable", message: launchTexts.notInstalled }
          : { phase: "error", message: text },
      );
      setTimeout(() => void this.check(false), playFollowUpMs);
    }
  }

  async openExternal(url: string): Promise<void> {
    await this.bridge.openUrl(url);
  }

  async openLogs(): Promise<void> {
    await this.bridge.invoke("open_logs");
  }

  async pendingCrash() {
    return this.bridge.invoke("pending_crash").catch(() => null);
  }

  async answerCrash(sendReports: boolean): Promise<void> {
    await this.bridge.invoke("answer_crash", { sendReports, gameFolder: this.chosenFolder });
  }

  onCrash(listener: () => void): () => void {
    let unsubscribe: (() => void) | null = null;
    let cancelled = false;
    this.bridge
      .listen("crash-found", () => listener())
      .then((stop) => {
        if (cancelled) stop();
        else unsubscribe = stop;
      });
    return () => {
      cancelled = true;
      unsubscribe?.();
    };
  }

  async minimize(): Promise<void> {
    await this.bridge.minimize();
  }

  async close(): Promise<void> {
    await this.bridge.close();
  }
}
