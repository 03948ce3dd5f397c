import type { Language } from "../bridge/wire";
import type { Settings } from "./types";

export const settingsStorageKey = "fh.settings";
export const failedGameVersionKey = "fernhaulers.failedGameVersion";

function webViewLanguage(): Language {
  const language = (typeof navigator === "undefined" ? "" : navigator.language ?? "").toLowerCase();
  return language.startsWith("tr") ? "tr" : "en";
}

export function defaultSettings(): Settings {
  return {
    language: webViewLanguage(),
    theme: "dark",
    game: "ets2",
    server: "eu-1",
    joins: [],
    gamePath: null,
    closeOnLaunch: false,
    startWithWindows: false,
    launchOptions: "",
  };
}

// Stored settings text merged over the defaults. Every stored key wins, known or not, so a
// newer launcher's keys survive a round trip through this page; unreadable text gives the
// defaults.
export function restoreSettings(text: string | null | undefined): Settings {
  const defaults = defaultSettings();
  if (!text) return defaults;
  try {
    const stored: unknown = JSON.parse(text);
    if (stored === null || typeof stored !== "object" || Array.isArray(stored)) return defaults;
    return { ...defaults, ...(stored as Record<string, unknown>) } as Settings;
  } catch {
    return defaults;
  }
}

// Local storage may be missing or refuse access; both count as absent and writes are dropped.
export const storage = {
  read(key: string): string | null {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  write(key: string, value: string): void {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      // Nothing to do: the value simply is not kept.
    }
  },
  remove(key: string): void {
    try {
      window.localStorage.removeItem(key);
    } catch {
      // As above.
    }
  },
};
