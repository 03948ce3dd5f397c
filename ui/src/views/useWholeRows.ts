import { useLayoutEffect, useRef } from "react";

// Sizes a scrolling list to the rows that fit whole into the room its holder leaves, so that no
// row rests cut through the middle; the rest scroll into view. The holder takes the room (its
// size never follows the list's).
export function useWholeRows<H extends HTMLElement, L extends HTMLElement>(rows: unknown) {
  const holder = useRef<H>(null);
  const list = useRef<L>(null);

  useLayoutEffect(() => {
    const room = holder.current;
    const element = list.current;
    if (!room || !element) return;
    const fit = () => {
      element.style.maxHeight = "";
      const height = room.clientHeight;
      if (element.scrollHeight <= height) return;
      const padding = parseFloat(getComputedStyle(element).paddingBottom) || 0;
      // Rectangles are in zoomed pixels and unrounded, the list's height in its own pixels.
      const box = element.getBoundingClientRect();
      const scale = element.offsetHeight > 0 ? box.height / element.offsetHeight : 1;
      let whole = 0;
      for (const row of element.children) {
        const bottom = (row.getBoundingClientRect().bottom - box.top) / scale + element.scrollTop;
        if (bottom + padding > height) break;
        whole = bottom;
      }
      // Not even one row fits: the room as it is beats a list of nothing.
      element.style.maxHeight = `${whole > 0 ? Math.ceil(whole + padding) : height}px`;
    };
    fit();
    // Rows change height without the room changing when the page's fonts arrive.
    const fonts = document.fonts as FontFaceSet | undefined;
    fonts?.addEventListener("loadingdone", fit);
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(fit);
    observer?.observe(room);
    return () => {
      fonts?.removeEventListener("loadingdone", fit);
      observer?.disconnect();
    };
  }, [rows]);

  return { holder, list };
}
