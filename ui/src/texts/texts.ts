import type { Language } from "../bridge/wire";
import { turkish } from "./tr";

const tables: Record<Language, Readonly<Record<string, string>>> = { en: {}, tr: turkish };

// Keys holding "{}" stand for back-end sentences that name something (a proxy, a status): a
// text matching one is shown with the same values in the same order.
interface Pattern {
  match: RegExp;
  text: string;
}

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

function patternsOf(table: Readonly<Record<string, string>>): Pattern[] {
  return Object.entries(table)
    .filter(([key]) => key.includes("{}"))
    .map(([key, text]) => ({ match: new RegExp(`^${key.split("{}").map(escape).join("(.+?)")}$`), text }));
}

const patterns: Record<Language, Pattern[]> = { en: [], tr: patternsOf(turkish) };

// The text for an English key in the language, or the key itself when the table has none
// (so back-end failure texts show translated only when the table knows them).
export function translate(language: Language, key: string): string {
  const table = tables[language] ?? tables.en;
  if (Object.prototype.hasOwnProperty.call(table, key)) return table[key];
  for (const { match, text } of patterns[language] ?? []) {
    const found = match.exec(key);
    if (!found) continue;
    let index = 1;
    return text.replace(/\{\}/g, () => found[index++] ?? "");
  }
  return key;
}

export type Placeholders = Partial<Record<":version" | "{days}" | "{count}", string | number>>;

export function fill(text: string, values: Placeholders): string {
  let result = text;
  for (const [placeholder, value] of Object.entries(values)) {
    result = result.replace(placeholder, String(value));
  }
  return result;
}

// The footer's connection line: a prefix in English, a suffix in Turkish.
export function connectedTo(language: Language, host: string): string {
  return language === "tr" ? `${host}’a bağlı` : `Connected to ${host}`;
}

export type Translate = (key: string, values?: Placeholders) => string;

export function translator(language: Language): Translate {
  return (key, values) => (values ? fill(translate(language, key), values) : translate(language, key));
}
