export const tipGap = 8;
export const tipEdge = 8;
export const tipFlipBelow = 64;

export interface TipPlacement {
  left: number;
  top: number;
  below: boolean;
  // The arrow's distance from the bubble's left edge, so it keeps pointing at the element.
  arrow: number;
}

// Centred over the element, or below it when the element sits near the top of the window;
// kept inside the window.
export function placeTip(
  target: { left: number; top: number; width: number; height: number },
  bubble: { width: number; height: number },
  windowWidth: number,
): TipPlacement {
  const below = target.top < tipFlipBelow;
  const centre = target.left + target.width / 2;
  const left = Math.min(Math.max(centre - bubble.width / 2, tipEdge), Math.max(tipEdge, windowWidth - tipEdge - bubble.width));
  const top = below ? target.top + target.height + tipGap : target.top - tipGap - bubble.height;
  return { left, top, below, arrow: Math.min(Math.max(centre - left, 6), bubble.width - 6) };
}
