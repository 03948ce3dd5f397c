// Where a key moves the active option of a list of `count`: arrows by one, Page keys by a
// page, Home and End to the ends; null for a key that does not move it.
export function movedIndex(key: string, active: number, count: number, page = 5): number | null {
  if (count === 0) return null;
  const last = count - 1;
  const clamp = (index: number) => Math.min(Math.max(index, 0), last);
  switch (key) {
    case "ArrowDown":
      return clamp(active + 1);
    case "ArrowUp":
      return clamp(active - 1);
    case "PageDown":
      return clamp(active + page);
    case "PageUp":
      return clamp(active - page);
    case "Home":
      return 0;
    case "End":
      return last;
    default:
      return null;
  }
}

// The next option after `active` whose text starts with the typed letter, going round; null
// when none does. Letters compare in the page's language (Turkish "i" and "İ" alike).
export function typedIndex(letter: string, active: number, texts: readonly string[], language: string): number | null {
  const wanted = letter.toLocaleLowerCase(language);
  for (let step = 1; step <= texts.length; step += 1) {
    const index = (active + step) % texts.length;
    if (texts[index].trim().toLocaleLowerCase(language).startsWith(wanted)) return index;
  }
  return null;
}
