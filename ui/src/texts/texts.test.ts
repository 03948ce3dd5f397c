import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { turkish } from "./tr";
import { connectedTo, fill, translate } from "./texts";

// Texts that are looked up but deliberately have no Turkish entry.
const englishInBoth = new Set([
  "VTC",
  "Steam",
  "This server cannot be joined right now.",
  "Fernhaulers is not installed yet. It comes with the first release.",
]);

function sources(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

describe("the Turkish table", () => {
  it("has a text for every key, the footer line besides", () => {
    expect(Object.keys(turkish)).toHaveLength(231);
    expect(connectedTo("tr", "fernhaulers.com")).toBe("fernhaulers.com’a bağlı");
    expect(connectedTo("en", "fernhaulers.com")).toBe("Connected to fernhaulers.com");
    const empty = Object.entries(turkish).filter(([key, text]) => key !== "" && text === "");
    expect(empty).toEqual([["on", ""]]);
  });

  it("covers every text the page looks up", () => {
    const root = join(__dirname, "..");
    const missing = new Set<string>();
    for (const file of sources(root)) {
      for (const match of readFileSync(file, "utf8").matchAll(/\bt\("((?:[^"\\]|\\.)*)"/g)) {
        const key = JSON.parse(`"${match[1]}"`) as string;
        if (!(key in turkish) && !englishInBoth.has(key)) missing.add(`${key} (${file})`);
      }
    }
    expect([...missing]).toEqual([]);
  });

  it.each([
    ["Play", "Oyna"],
    ["Launcher", "Launcher"],
    ["Coming soon", "Yakında"],
    ["Soon", "Yakında"],
    ["drivers on", "sürücü,"],
    ["Hosted by", "Düzenleyen:"],
    ["Base game", "Ana oyun haritası"],
    ["The website could not be reached.", "Siteye ulaşılamadı."],
    ["Don’t send", "Gönderme"],
    ["Opens in the tray, ready for updates.", "Simge durumunda açılır, güncellemelere hazır."],
  ])("gives %s as %s", (key, text) => {
    expect(translate("tr", key)).toBe(text);
  });

  it("falls back to the key and fills placeholders after the lookup", () => {
    expect(translate("tr", "This server cannot be joined right now.")).toBe("This server cannot be joined right now.");
    expect(translate("en", "Play")).toBe("Play");
    expect(fill(translate("tr", "Fernhaulers runs on :version. Please update the game in Steam."), { ":version": "1.53" })).toBe(
      "Fernhaulers 1.53 sürümünde çalışıyor. Lütfen oyunu Steam’den güncelle.",
    );
    expect(fill(translate("tr", "{count} earlier crash is waiting too; your answer covers it."), { "{count}": 1 })).toBe(
      "Önceki 1 çökme de bekliyor; cevabın onu da kapsar.",
    );
  });
});
