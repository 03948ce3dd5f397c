import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setErrorSink } from "../client/errorLog";
import { CrashScreen } from "./CrashScreen";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Broken(): never {
  throw new Error("the server list is not a list");
}

afterEach(() => setErrorSink(() => {}));

describe("the page crash screen", () => {
  it("replaces the page, reports the failure as a view error and opens the logs", async () => {
    const messages: string[] = [];
    setErrorSink((message) => messages.push(message));
    vi.spyOn(console, "error").mockImplementation(() => {});
    const openLogs = vi.fn(() => Promise.reject("No local app data folder."));
    const container = document.createElement("div");
    const root = createRoot(container);
    await act(async () => {
      root.render(
        <CrashScreen onOpenLogs={openLogs}>
          <section>
            <Broken />
          </section>
        </CrashScreen>,
      );
    });
    expect(container.querySelector("h1")?.textContent).toBe("Something went wrong in the launcher");
    expect(container.querySelector("pre")?.textContent).toBe("the server list is not a list");
    expect(messages).toHaveLength(1);
    expect(messages[0]).toMatch(/^view: Error: the server list is not a list\n/);
    // The trace's first lines follow the stack: " at Broken (…) <at section (…) <at CrashScreen (…)".
    expect(messages[0]).toMatch(/ at Broken \(.*\) <at section \(.*\) <at CrashScreen \(.*\)$/);

    const [, openLogsButton] = container.querySelectorAll("button");
    await act(async () => openLogsButton!.click());
    expect(openLogs).toHaveBeenCalledOnce();
    act(() => root.unmount());
  });
});
