import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PopupListbox } from "./PopupListbox";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const names = ["Europe #1", "Europe #2", "Türkiye #1"];
let container: HTMLDivElement;
let root: ReturnType<typeof createRoot>;

beforeEach(() => {
  Element.prototype.scrollIntoView = () => {};
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
});
afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

function render(value: string | null, onPick = vi.fn(), options = names) {
  act(() =>
    root.render(
      <PopupListbox
        label="Server"
        options={options}
        value={value}
        keyOf={(name) => name}
        renderOption={(name) => name}
        onPick={onPick}
        placement="above"
        className="picker"
        buttonClassName="picker-button"
        listClassName="picker-list"
      >
        {value ?? "—"}
      </PopupListbox>,
    ),
  );
  return container.querySelector("button")!;
}

const key = (button: HTMLButtonElement, name: string) =>
  act(() => void button.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true })));

describe("a list to choose from", () => {
  it("opens on the current option and marks it", () => {
    const button = render("Europe #2");
    key(button, "ArrowUp");
    const active = container.querySelector('[aria-selected="true"]');
    expect(active?.textContent).toBe("Europe #2");
    expect(button.getAttribute("aria-activedescendant")).toBe(active?.id);
    expect([...container.querySelectorAll("li.current")].map((row) => row.textContent)).toEqual(["Europe #2"]);
  });

  it("marks no option as current when the value is none of them, and starts on the first", () => {
    const button = render("closed-server");
    key(button, "ArrowDown");
    expect(container.querySelectorAll("li.current")).toHaveLength(0);
    expect(container.querySelector('[aria-selected="true"]')?.textContent).toBe("Europe #1");
  });

  it("picks with Enter and closes without a pick on Escape", () => {
    const onPick = vi.fn();
    const button = render("Europe #1", onPick);
    key(button, "ArrowDown");
    key(button, "Escape");
    expect(container.querySelector('[role="listbox"]')).toBeNull();
    expect(onPick).not.toHaveBeenCalled();
    key(button, "ArrowDown");
    key(button, "t");
    key(button, "Enter");
    expect(onPick).toHaveBeenCalledWith("Türkiye #1");
    expect(button.getAttribute("aria-expanded")).toBe("false");
  });

  it("opens no empty list when there is nothing to choose", () => {
    const button = render(null, vi.fn(), []);
    for (const open of [() => key(button, "ArrowDown"), () => act(() => button.click())]) {
      open();
      expect(container.querySelector('[role="listbox"]')).toBeNull();
      expect(button.getAttribute("aria-expanded")).toBe("false");
      expect(button.hasAttribute("aria-activedescendant")).toBe(false);
    }
  });
});
