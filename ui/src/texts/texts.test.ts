import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { turkish } from "./tr";
import { connectedTo, fill, lookUp, translate } from "./texts";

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
    expect(Object.keys(turkish)).toHaveLength(282);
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
    ["The website could not be reached: it did not answer in time.", "Siteye ulaşılamadı: zamanında yanıt vermedi."],
    ["Don’t send", "Gönderme"],
    ["Opens in the tray, ready for updates.", "Simge durumunda açılır, güncellemelere hazır."],
  ])("gives %s as %s", (key, text) => {
    expect(translate("tr", key)).toBe(text);
  });

  // Keys as the back end's engineers write them, placeholders named.
  const failures = {
    "The proxy {proxy} could not be reached.": "{proxy} proxy sunucusuna ulaşılamadı.",
    "The proxy {proxy} did not accept the user name and password ({status}).":
      "{proxy} proxy sunucusu kullanıcı adını ve parolayı kabul etmedi ({status}).",
    "Moved {from} to {to}.": "{to} yerine {from} taşındı.",
  };
  it.each([
    ["The proxy 10.0.0.8:3128 could not be reached.", "10.0.0.8:3128 proxy sunucusuna ulaşılamadı."],
    [
      "The proxy proxy.example:8080 did not accept the user name and password (407).",
      "proxy.example:8080 proxy sunucusu kullanıcı adını ve parolayı kabul etmedi (407).",
    ],
    // The translation may put the values in another order.
    ["Moved a to b.", "b yerine a taşındı."],
    // A text that only resembles one stays as it is.
    ["The proxy could not be reached.", "The proxy could not be reached."],
    ["The proxy (x) could not be reached. Again.", "The proxy (x) could not be reached. Again."],
  ])("fills a back-end sentence that names something: %s", (text, shown) => {
    expect(lookUp(failures, text)).toBe(shown);
    expect(lookUp({}, text)).toBe(text);
  });

  it("finds the Turkish table's own sentences that name something", () => {
    expect(translate("tr", "Steam runs the game with proton_9, which is not installed.")).toBe(
      "Steam oyunu proton_9 ile çalıştırıyor, ancak bu kurulu değil.",
    );
    // Page texts with placeholders are keys as written, filled after the lookup.
    expect(translate("tr", "{count} earlier crash is waiting too; your answer covers it.")).toBe(
      "Önceki {count} çökme de bekliyor; cevabın onu da kapsar.",
    );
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
