import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Language } from "../bridge/wire";
import { defaultSettings } from "../client/settings";
import { TextsProvider } from "../texts/TextContext";
import type { ViewProps } from "../views/viewProps";
import { LauncherSection } from "./LauncherSection";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The system the host names, set by each case.
const host = vi.hoisted(() => ({ system: "windows" as "windows" | "linux" }));
vi.mock("../system", () => ({
  get system() {
    return host.system;
  },
}));

let container: HTMLDivElement;
let root: Root;

beforeEach(() => {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

function render(language: Language) {
  const props = { settings: { ...defaultSettings(), language }, actions: { save: vi.fn() } } as unknown as ViewProps;
  act(() =>
    root.render(
      <TextsProvider language={language}>
        <LauncherSection {...props} />
      </TextsProvider>,
    ),
  );
  const rows = [...container.querySelectorAll(".settings-row")];
  return rows.map((row) => ({
    title: row.querySelector(".settings-row-title")?.textContent,
    line: row.querySelector(".settings-hint")?.textContent,
  }));
}

describe("the launcher section's words for the system", () => {
  it.each([
    ["windows", "en", "System follows Windows.", "Start with Windows"],
    ["windows", "tr", "Sistem, Windows’u izler.", "Windows ile başlat"],
    ["linux", "en", "System follows your desktop.", "Start when you log in"],
    ["linux", "tr", "Sistem, masaüstünü izler.", "Oturum açınca başlat"],
  ] as const)("on %s in %s", (system, language, themeLine, startTitle) => {
    host.system = system;
    const rows = render(language);
    expect(rows[1].line).toBe(themeLine);
    expect(rows[3].title).toBe(startTitle);
    expect(container.querySelectorAll(`[aria-label="${startTitle}"]`)).toHaveLength(1);
    expect(container.textContent).not.toContain(system === "linux" ? "Windows" : "log in");
  });
});
