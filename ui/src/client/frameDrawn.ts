// Resolves once the page has drawn the frame it was about to draw: the next animation frame's
// callback runs before that frame is drawn, the one after it once it has been. A window that
// draws nothing (hidden, minimised) goes on after `limitMs`.
export function frameDrawn(limitMs = 1_000): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, limitMs);
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        clearTimeout(timer);
        resolve();
      }),
    );
  });
}
