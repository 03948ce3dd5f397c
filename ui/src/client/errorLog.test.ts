import { afterEach, describe, expect, it, vi } from "vitest";
import { installErrorHandlers, reportViewError, setErrorSink } from "./errorLog";

afterEach(() => setErrorSink(() => {}));

describe("the UI error log", () => {
  it("reports uncaught errors and rejections with their context", () => {
    const messages: string[] = [];
    setErrorSink((message) => messages.push(message));
    vi.spyOn(console, "error").mockImplementation(() => {});
    const target = new EventTarget() as unknown as Window;
    installErrorHandlers(target);

    const error = new TypeError("x is undefined");
    error.stack = "at a\nat b";
    target.dispatchEvent(Object.assign(new Event("error"), { error, message: "ignored" }));
    target.dispatchEvent(Object.assign(new Event("error"), { error: null, message: "Script error." }));
    target.dispatchEvent(Object.assign(new Event("unhandledrejection"), { reason: "The website could not be reached." }));

    expect(messages).toEqual([
      "error: TypeError: x is undefined\nat a\nat b",
      "error: Script error.",
      "promise: The website could not be reached.",
    ]);
  });

  it("adds the first four lines of the component trace to a view failure", () => {
    const messages: string[] = [];
    setErrorSink((message) => messages.push(message));
    vi.spyOn(console, "error").mockImplementation(() => {});
    const error = new Error("boom");
    error.stack = "";
    reportViewError(error, "\n    at PlayBar\n    at main\n    at Frame\n    at App\n    at Root");
    expect(messages).toEqual(["view: Error: boom\n at PlayBar <at main <at Frame <at App"]);
  });

  it("never fails when the log itself fails", () => {
    setErrorSink(() => {
      throw new Error("no log");
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => reportViewError("plain")).not.toThrow();
  });
});
