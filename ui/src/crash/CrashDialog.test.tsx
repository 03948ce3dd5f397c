import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PendingCrash } from "../bridge/wire";
import type { LauncherClient } from "../client/types";
import { CrashDialog } from "./CrashDialog";
import { crashPollMs } from "./usePendingCrash";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const crash = (kind: string, waiting = 1): PendingCrash => ({ kind, at: 1_760_000_000, exitCode: null, waiting });

// A client whose pending crash the test sets; crash-found listeners are kept to fire by hand.
function fakeClient(first: PendingCrash | null | Error) {
  let pending: PendingCrash | null | Error = first;
  const listeners: (() => void)[] = [];
  const client = {
    pendingCrash: vi.fn(() => (pending instanceof Error ? Promise.reject(pending.message) : Promise.resolve(pending))),
    onCrash: (listener: () => void) => {
      listeners.push(listener);
      return () => {};
    },
    answerCrash: vi.fn(() => Promise.resolve()),
  } as unknown as LauncherClient;
  return {
    client,
    setPending: (next: PendingCrash | null) => (pending = next),
    fireCrashFound: () => listeners.forEach((listener) => listener()),
  };
}

let container: HTMLDivElement;
let root: Root;

beforeEach(() => {
  vi.useFakeTimers();
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.useRealTimers();
});

const signedOut = {
  signedIn: false,
  signingIn: false,
  waiting: false,
  onSignIn: () => {},
  onCancelSignIn: () => {},
  onLeave: () => {},
};
const dialog = (client: LauncherClient) => <CrashDialog client={client} {...signedOut} />;
const button = (text: string) => [...container.querySelectorAll("button")].find((b) => b.textContent === text)!;

const title = () => container.querySelector("h2")?.textContent ?? null;
const flush = () => act(async () => {});

describe("the crash dialog's queries", () => {
  it("keeps a shown crash when crash-found or the poll brings another", async () => {
    const fake = fakeClient(crash("stopped"));
    await act(async () => root.render(dialog(fake.client)));
    expect(title()).toBe("Fernhaulers stopped after an error");

    fake.setPending(crash("unknown"));
    fake.fireCrashFound();
    await flush();
    await act(async () => vi.advanceTimersByTime(crashPollMs));
    expect(title()).toBe("Fernhaulers stopped after an error");
    expect(fake.client.pendingCrash).toHaveBeenCalledTimes(3);

    // After an answer the next query may show the next crash.
    const dontSend = [...container.querySelectorAll("button")].find((b) => b.textContent === "Don’t send")!;
    await act(async () => dontSend.click());
    expect(title()).toBeNull();
    await act(async () => vi.advanceTimersByTime(crashPollMs));
    expect(title()).toBe("The game didn’t close properly last time");
  });

  it("counts a failing query as no crash and shows one that turns up on crash-found", async () => {
    const fake = fakeClient(new Error("No local app data folder."));
    await act(async () => root.render(dialog(fake.client)));
    expect(container.innerHTML).toBe("");
    fake.setPending(crash("game-crash", 2));
    fake.fireCrashFound();
    await flush();
    expect(title()).toBe("The game closed unexpectedly");
    expect(container.querySelector("[role=dialog]")?.contains(document.activeElement)).toBe(true);
  });

  it("puts a crash off without answering it until another crash joins it", async () => {
    const fake = fakeClient(crash("stopped", 1));
    await act(async () => root.render(dialog(fake.client)));
    await act(async () => button("Ask me later").click());
    expect(title()).toBeNull();
    expect(fake.client.answerCrash).not.toHaveBeenCalled();
    // The poll finds the same crash waiting and leaves it be.
    await act(async () => vi.advanceTimersByTime(crashPollMs));
    expect(title()).toBeNull();

    // Escape puts it off too.
    fake.setPending(crash("stopped", 2));
    fake.fireCrashFound();
    await flush();
    expect(title()).toBe("Fernhaulers stopped after an error");
    await act(async () => document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(title()).toBeNull();
    await act(async () => vi.advanceTimersByTime(crashPollMs));
    expect(title()).toBeNull();
    expect(fake.client.answerCrash).not.toHaveBeenCalled();
  });
});
