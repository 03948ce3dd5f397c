import type { Language } from "../bridge/wire";
import { turkish } from "./tr";

const tables: Record<Language, Readonly<Record<string, string>>> = { en: {}, tr: turkish };

// The text for an English key in the language, or the key itself when the table has none
// (so back-end failure texts show translated only when they are keys).
export function translate(language: Language, key: string): string {
  const table = tables[language] ?? tables.en;
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : key;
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
