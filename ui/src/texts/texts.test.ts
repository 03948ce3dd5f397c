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

// Failure sentences of the back end the page shows translated; no page source names them.
const backEndSentences = new Set(
  Object.keys(turkish).slice(Object.keys(turkish).indexOf("The download server could not be reached.")),
).add("The website could not be reached.");

function sources(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

describe("the Turkish table", () => {
  it("has a text for every key, the footer line besides, and no key the page never shows", () => {
    const root = join(__dirname, "..");
    const written = sources(root)
      .filter((file) => !file.endsWith("tr.ts"))
      .map((file) => readFileSync(file, "utf8"))
      .join("\n");
    const unused = Object.keys(turkish).filter(
      (key) => key !== "" && !backEndSentences.has(key) && !written.includes(JSON.stringify(key)),
    );
    expect(unused).toEqual([]);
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

  it.each([
    ["The proxy 10.0.0.8:3128 could not be reached.", "10.0.0.8:3128 proxy sunucusuna ulaşılamadı."],
    [
      "The proxy proxy.example:8080 did not accept the user name and password (407).",
      "proxy.example:8080 proxy sunucusu kullanıcı adını ve şifreyi kabul etmedi (407).",
    ],
    ["The proxy p:1 could not reach the download server (502).", "p:1 proxy sunucusu indirme sunucusuna ulaşamadı (502)."],
    ["The website answered 503.", "Site 503 yanıtını verdi."],
    // A text that only resembles one stays as it is.
    ["The website answered.", "The website answered."],
    ["The proxy (x) could not be reached. Again.", "The proxy (x) could not be reached. Again."],
  ])("fills a back-end sentence that names something: %s", (text, shown) => {
    expect(translate("tr", text)).toBe(shown);
    expect(translate("en", text)).toBe(text);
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
