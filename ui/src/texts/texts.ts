import type { Language } from "../bridge/wire";
import { turkish } from "./tr";

const tables: Record<Language, Readonly<Record<string, string>>> = { en: {}, tr: turkish };

// Keys holding a word in braces ("The proxy {proxy} could not be reached.") also stand for the
// back-end sentences that name something there: a text matching one is shown with the same
// values in the places the translation gives them.
interface Pattern {
  match: RegExp;
  names: string[];
  text: string;
}

const placeholder = /\{([a-z]+)\}/g;
const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

function patternsOf(table: Readonly<Record<string, string>>): Pattern[] {
  return Object.entries(table)
    .filter(([key]) => /\{[a-z]+\}/.test(key))
    .map(([key, text]) => {
      const names = [...key.matchAll(placeholder)].map((found) => found[1]!);
      const source = key.split(placeholder).map((piece, index) => (index % 2 === 1 ? "(.+?)" : escape(piece))).join("");
      return { match: new RegExp(`^${source}$`), names, text };
    });
}

const patterns = new WeakMap<Readonly<Record<string, string>>, Pattern[]>();

// The table's text for a key, else for the pattern the key matches, else the key itself.
export function lookUp(table: Readonly<Record<string, string>>, key: string): string {
  if (Object.prototype.hasOwnProperty.call(table, key)) return table[key]!;
  let known = patterns.get(table);
  if (!known) patterns.set(table, (known = patternsOf(table)));
  for (const { match, names, text } of known) {
    const found = match.exec(key);
    if (!found) continue;
    const values = new Map(names.map((name, index) => [name, found[index + 1]!]));
    return text.replace(placeholder, (whole, name: string) => values.get(name) ?? whole);
  }
  return key;
}

// The text for an English key in the language, or the key itself when the table has none
// (so back-end failure texts show translated only when the table knows them).
export function translate(language: Language, key: string): string {
  return lookUp(tables[language] ?? tables.en, key);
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
