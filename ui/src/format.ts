import type { Language } from "./bridge/wire";
import { translate } from "./texts/texts";

// Formats shared by every view; the language code doubles as the locale.

export function formatCount(language: Language, value: number): string {
  return new Intl.NumberFormat(language, { useGrouping: true }).format(value);
}

function oneDecimal(language: Language, value: number): string {
  return new Intl.NumberFormat(language, { minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(value);
}

// Decimal units, as download sizes are quoted everywhere else.
export function formatBytes(language: Language, bytes: number): string {
  if (bytes >= 1e9) return `${oneDecimal(language, bytes / 1e9)} GB`;
  if (bytes >= 1e6) return `${oneDecimal(language, bytes / 1e6)} MB`;
  if (bytes >= 1e3) return `${Math.round(bytes / 1e3)} kB`;
  return `${Math.round(bytes)} B`;
}

export function formatSpeed(language: Language, bytesPerSecond: number): string {
  return `${formatBytes(language, bytesPerSecond)}/s`;
}

// Seconds alone in the language's own short form; minutes as m:ss and hours as h:mm:ss.
export function formatDuration(language: Language, seconds: number): string {
  const whole = Math.max(0, Math.round(seconds));
  if (whole < 60) return language === "tr" ? `${whole} sn` : `${whole}s`;
  const two = (value: number) => String(value).padStart(2, "0");
  if (whole < 3600) return `${Math.floor(whole / 60)}:${two(whole % 60)}`;
  return `${Math.floor(whole / 3600)}:${two(Math.floor(whole / 60) % 60)}:${two(whole % 60)}`;
}

export function formatDate(language: Language, date: Date | string): string {
  return new Intl.DateTimeFormat(language, { day: "numeric", month: "short", year: "numeric" }).format(new Date(date));
}

export function formatTime(date: Date | string): string {
  const d = new Date(date);
  return `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`;
}

function calendarDay(date: Date): number {
  return Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / 86_400_000;
}

export function formatDay(language: Language, date: Date | string, now = new Date()): string {
  const d = new Date(date);
  const offset = calendarDay(d) - calendarDay(now);
  if (offset === 0) return translate(language, "Today");
  if (offset === 1) return translate(language, "Tomorrow");
  return new Intl.DateTimeFormat(language, { weekday: "short", day: "numeric", month: "short" }).format(d);
}

export function formatErrorCode(code: number): string {
  return `0x${(code >>> 0).toString(16).toUpperCase().padStart(8, "0")}`;
}

export function percent(done: number, total: number): number {
  return total > 0 ? Math.floor((done / total) * 100) : 0;
}

// A whole percentage as the language writes it: "27%" in English, "%27" in Turkish.
export function formatPercent(language: Language, value: number): string {
  return new Intl.NumberFormat(language, { style: "percent", maximumFractionDigits: 0 }).format(value / 100);
}

// Null while the speed is not known yet: no estimate beats a wrong one.
export function remainingSeconds(done: number, total: number, bytesPerSecond: number): number | null {
  return bytesPerSecond > 0 ? Math.max(0, total - done) / bytesPerSecond : null;
}

// Letter case by the page's language: Turkish pairs i with İ and ı with I. A search folds both
// sides this way; in English the dot of İ is dropped so that "istanbul" finds "İstanbul".
export function foldCase(language: Language, text: string): string {
  const lower = text.toLocaleLowerCase(language);
  return language === "tr" ? lower : lower.replace(/i\u0307/g, "i");
}

export function upperCase(language: Language, text: string): string {
  return text.toLocaleUpperCase(language);
}
