import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { placeTip, type TipPlacement } from "./tipPlacement";
import "./Tooltips.css";

export const tipDelayMs = 250;

interface Shown {
  element: Element;
  text: string;
}

function tipped(target: EventTarget | null): Element | null {
  return target instanceof Element ? target.closest("[data-tip]") : null;
}

// One bubble for every element with a data-tip attribute.
export function Tooltips() {
  const [shown, setShown] = useState<Shown | null>(null);
  const [placement, setPlacement] = useState<TipPlacement | null>(null);
  const bubble = useRef<HTMLDivElement>(null);
  const hovered = useRef<Element | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    const cancel = () => {
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
    };
    const hide = () => {
      cancel();
      setShown(null);
    };
    const show = (element: Element) => {
      const text = element.getAttribute("data-tip")?.trim() ?? "";
      setShown(text ? { element, text } : null);
    };
    const over = (event: PointerEvent) => {
      const element = tipped(event.target);
      if (element === hovered.current) return;
      hovered.current = element;
      hide();
      if (element) timer.current = setTimeout(() => show(element), tipDelayMs);
    };
    const out = (event: PointerEvent) => {
      if (hovered.current && !hovered.current.contains(event.relatedTarget as Node | null)) {
        hovered.current = null;
        hide();
      }
    };
    // Keyboard focus shows the tip at once; focus that comes with a click does not.
    const focus = (event: FocusEvent) => {
      const element = tipped(event.target);
      if (!element || !(event.target as Element).matches(":focus-visible")) return;
      cancel();
      show(element);
    };
    // A tip that covers something can be put away without moving the focus or the pointer.
    const escape = (event: KeyboardEvent) => {
      if (event.key === "Escape") hide();
    };
    document.addEventListener("keydown", escape);
    document.addEventListener("pointerover", over);
    document.addEventListener("pointerout", out);
    document.addEventListener("focusin", focus);
    document.addEventListener("focusout", hide);
    document.addEventListener("pointerdown", hide);
    document.addEventListener("scroll", hide, true);
    window.addEventListener("blur", hide);
    return () => {
      cancel();
      document.removeEventListener("keydown", escape);
      document.removeEventListener("pointerover", over);
      document.removeEventListener("pointerout", out);
      document.removeEventListener("focusin", focus);
      document.removeEventListener("focusout", hide);
      document.removeEventListener("pointerdown", hide);
      document.removeEventListener("scroll", hide, true);
      window.removeEventListener("blur", hide);
    };
  }, []);

  useLayoutEffect(() => {
    if (!shown || !bubble.current) {
      setPlacement(null);
      return;
    }
    const target = shown.element.getBoundingClientRect();
    const size = bubble.current.getBoundingClientRect();
    setPlacement(placeTip(target, size, window.innerWidth));
  }, [shown]);

  if (!shown) return null;
  return (
    <div
      ref={bubble}
      role="tooltip"
      className={`tooltip${placement?.below ? " below" : ""}`}
      style={
        placement
          ? { left: placement.left, top: placement.top, ["--arrow" as string]: `${placement.arrow}px` }
          : { left: 0, top: 0, visibility: "hidden" }
      }
    >
      {shown.text}
    </div>
  );
}
