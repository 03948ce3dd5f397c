// A back-end failure is one player sentence, optionally followed by a line break and the
// library's or the system's own text. The page shows the sentence (translated when the table
// knows it) and keeps the rest behind "Details".
export interface Failure {
  sentence: string;
  detail: string;
}

export function splitFailure(text: string): Failure {
  const cut = text.indexOf("\n");
  if (cut < 0) return { sentence: text.trim(), detail: "" };
  const sentence = text.slice(0, cut).trim();
  const detail = text.slice(cut + 1).trim();
  return { sentence, detail: detail === sentence ? "" : detail };
}

// Compares failures by their sentences, as the detail changes from one attempt to the next.
export function sameFailure(a: string, b: string): boolean {
  return splitFailure(a).sentence === splitFailure(b).sentence;
}
