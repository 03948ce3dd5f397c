// The page's endless decorative animations (the live dot, the placeholders' sheen, spinners)
// stop while nobody looks at the window: without a GPU every frame they draw costs a core,
// taken from the game the launcher sits behind. The class on the root pauses them in place
// (styles/base.css); what they stand for, every text and figure, keeps updating.
export const motionPausedClass = "motion-paused";

function attended(doc: Document): boolean {
  return doc.visibilityState === "visible" && doc.hasFocus();
}

// Keeps the class in step with the window's focus and visibility; answers the undo.
export function pauseMotionWhenAway(win: Window = window): () => void {
  const doc = win.document;
  const update = () => doc.documentElement.classList.toggle(motionPausedClass, !attended(doc));
  const events = ["focus", "blur"] as const;
  for (const name of events) win.addEventListener(name, update);
  doc.addEventListener("visibilitychange", update);
  update();
  return () => {
    for (const name of events) win.removeEventListener(name, update);
    doc.removeEventListener("visibilitychange", update);
    doc.documentElement.classList.remove(motionPausedClass);
  };
}
