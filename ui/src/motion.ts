// The page's endless decorative animations (the live dot, the placeholders' sheen, spinners)
// stop while nobody looks at the window, and once nobody has touched it for a minute: without
// a GPU every frame they draw costs a core, taken from the game the launcher sits behind. The
// class on the root pauses them in place (styles/base.css) until the next input; what they
// stand for, every text and figure, keeps updating.
export const motionPausedClass = "motion-paused";
export const restAfterMs = 60_000;

// What counts as the player using the window. A pointer merely resting over it sends nothing.
const inputs = ["pointerdown", "pointermove", "keydown", "wheel", "touchstart"] as const;

function attended(doc: Document): boolean {
  return doc.visibilityState === "visible" && doc.hasFocus();
}

// Keeps the class in step with the window's focus, visibility and input; answers the undo.
export function pauseMotionWhenAway(win: Window = window): () => void {
  const doc = win.document;
  let lastInput = Date.now();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const resting = () => Date.now() - lastInput >= restAfterMs;
  const update = () => doc.documentElement.classList.toggle(motionPausedClass, !attended(doc) || resting());
  // One timer for the rest: input only notes its time, so a moving pointer costs nothing more.
  const arm = () => {
    clearTimeout(timer);
    timer = setTimeout(
      () => {
        timer = undefined;
        if (resting()) update();
        else arm();
      },
      lastInput + restAfterMs - Date.now(),
    );
  };
  const used = () => {
    const wasResting = resting();
    lastInput = Date.now();
    if (wasResting) update();
    if (timer === undefined) arm();
  };
  // Coming back to the window is using it.
  const returned = () => {
    used();
    update();
  };
  for (const name of inputs) win.addEventListener(name, used, { capture: true, passive: true });
  win.addEventListener("focus", returned);
  win.addEventListener("blur", update);
  doc.addEventListener("visibilitychange", returned);
  arm();
  update();
  return () => {
    clearTimeout(timer);
    for (const name of inputs) win.removeEventListener(name, used, { capture: true });
    win.removeEventListener("focus", returned);
    win.removeEventListener("blur", update);
    doc.removeEventListener("visibilitychange", returned);
    doc.documentElement.classList.remove(motionPausedClass);
  };
}
