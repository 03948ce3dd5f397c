import { useLayoutEffect, useRef, useState } from "react";

// Whether a clamped text is cut, so that only a cut text offers its whole wording as a tip
// and as a stop for the keyboard. Measured again when a box, the wording or the fonts change.
export function useOverflowTip<E extends HTMLElement>(wording: unknown) {
  const ref = useRef<E>(null);
  const [cut, setCut] = useState<string | null>(null);

  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    // A part inside may be the one cut (a tag's text shrinks before its row does).
    const measure = () => {
      const over = [element, ...element.querySelectorAll<HTMLElement>("*")].some(
        (part) => part.scrollHeight > part.clientHeight + 1 || part.scrollWidth > part.clientWidth + 1,
      );
      setCut(over ? wordsOf(element) || null : null);
    };
    measure();
    // Text reflows without its box changing size when the page's fonts arrive.
    const fonts = document.fonts as FontFaceSet | undefined;
    fonts?.addEventListener("loadingdone", measure);
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    for (const part of [element, ...element.querySelectorAll("*")]) observer?.observe(part);
    return () => {
      fonts?.removeEventListener("loadingdone", measure);
      observer?.disconnect();
    };
  }, [wording]);

  return { ref, cut };
}

// The text of every part, a space between parts (a tag and the version beside it).
function wordsOf(element: HTMLElement): string {
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  const parts: string[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) parts.push(node.textContent ?? "");
  return parts.join(" ").replace(/\s+/g, " ").trim();
}
