import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useTexts } from "../texts/TextContext";
import { movedIndex, typedIndex } from "./listboxKeys";
import "./PopupListbox.css";

const gap = 8;
const margin = 8;

// The height of as many whole options as fit into `room`, with the list's own padding and
// border; the room itself when all fit or not even one does.
function wholeRows(list: HTMLElement | null, room: number, scale: number): number {
  if (!list) return room;
  const style = getComputedStyle(list);
  const frame = ["paddingTop", "paddingBottom", "borderTopWidth", "borderBottomWidth"].reduce(
    (sum, side) => sum + (parseFloat(style[side as "paddingTop"]) || 0),
    0,
  );
  let height = frame;
  for (const row of list.children) {
    const next = height + row.getBoundingClientRect().height / scale;
    if (next > room) return height > frame ? Math.min(Math.ceil(height), room) : room;
    height = next;
  }
  return room;
}

export interface PopupListboxProps<T> {
  label: string;
  options: readonly T[];
  value: string | null;
  keyOf(option: T): string;
  renderOption(option: T): ReactNode;
  onPick(key: string): void;
  // Opens over the button, or under it; either way it is bound to the window and scrolls.
  placement: "above" | "below";
  className: string;
  buttonClassName: string;
  listClassName: string;
  children: ReactNode;
}

// A button that opens a list to choose one option from (a select-only combobox): focus stays on
// the button throughout, so closing with Escape, Tab or a pick leaves it there; arrows, Page
// keys, Home, End and a typed letter move through the options, Enter or Space picks.
export function PopupListbox<T>({
  label,
  options,
  value,
  keyOf,
  renderOption,
  onPick,
  placement,
  className,
  buttonClassName,
  listClassName,
  children,
}: PopupListboxProps<T>) {
  const { language } = useTexts();
  const id = useId();
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const [maxHeight, setMaxHeight] = useState<number | null>(null);
  // -1 when the value is none of the options (a play server that closed meanwhile).
  const current = options.findIndex((option) => keyOf(option) === value);
  const optionId = (index: number) => `${id}-${index}`;

  const show = () => {
    // With nothing to choose (no server open) the button says so and opens no empty list.
    if (options.length === 0) return;
    setActive(Math.max(0, current));
    setOpen(true);
  };
  const pick = (index: number) => {
    const option = options[index];
    setOpen(false);
    button.current?.focus();
    if (option !== undefined) onPick(keyOf(option));
  };

  useEffect(() => {
    if (!open) return;
    const outside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", outside);
    return () => document.removeEventListener("pointerdown", outside);
  }, [open]);

  // The room between the button and the window's edge; rectangles are in zoomed pixels, the
  // list's height in its own.
  useLayoutEffect(() => {
    if (!open) return;
    const fit = () => {
      const element = button.current;
      if (!element) return;
      const box = element.getBoundingClientRect();
      const scale = element.offsetHeight > 0 ? box.height / element.offsetHeight : 1;
      const room = Math.max(0, (placement === "above" ? box.top : window.innerHeight - box.bottom) / scale - gap - margin);
      setMaxHeight(wholeRows(list.current, room, scale));
    };
    fit();
    // Options change height without the window changing when the page's fonts arrive.
    const fonts = document.fonts as FontFaceSet | undefined;
    fonts?.addEventListener("loadingdone", fit);
    window.addEventListener("resize", fit);
    return () => {
      fonts?.removeEventListener("loadingdone", fit);
      window.removeEventListener("resize", fit);
    };
  }, [open, placement]);

  useLayoutEffect(() => {
    if (open) list.current?.children[active]?.scrollIntoView({ block: "nearest" });
  }, [open, active, maxHeight]);

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (!open) {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        show();
      }
      return;
    }
    if (event.key === "Escape") {
      // Closes the list only, not whatever else Escape would close.
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
      return;
    }
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      pick(active);
      return;
    }
    if (event.key === "Tab") {
      setOpen(false);
      return;
    }
    const moved =
      movedIndex(event.key, active, options.length) ??
      (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey
        ? typedIndex(
            event.key,
            active,
            [...(list.current?.children ?? [])].map((row) => row.textContent ?? ""),
            language,
          )
        : null);
    if (moved !== null) {
      event.preventDefault();
      setActive(moved);
    }
  };

  return (
    <div className={`popup-listbox ${className}`} ref={root}>
      <button
        ref={button}
        type="button"
        role="combobox"
        className={buttonClassName}
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? `${id}-list` : undefined}
        aria-activedescendant={open ? optionId(active) : undefined}
        onClick={() => (open ? setOpen(false) : show())}
        onKeyDown={onKeyDown}
      >
        {children}
      </button>
      {open && (
        <ul
          ref={list}
          id={`${id}-list`}
          role="listbox"
          aria-label={label}
          className={`popup-listbox-list popup-listbox-${placement} rise ${listClassName}`}
          style={maxHeight === null ? undefined : { maxHeight }}
          // A press on an option keeps the focus on the button.
          onMouseDown={(event) => event.preventDefault()}
        >
          {options.map((option, index) => (
            <li
              key={keyOf(option)}
              id={optionId(index)}
              role="option"
              aria-selected={index === active}
              className={[index === active && "active", index === current && "current"].filter(Boolean).join(" ") || undefined}
              onPointerMove={() => setActive(index)}
              onClick={() => pick(index)}
            >
              {renderOption(option)}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
