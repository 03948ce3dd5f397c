import { describe, expect, it } from "vitest";
import { sameFailure, splitFailure } from "./failure";

describe("a failure text", () => {
  it.each([
    ["The website could not be reached.", "The website could not be reached.", ""],
    [
      "The website could not be reached.\nCould not resolve host: fernhaulers.com",
      "The website could not be reached.",
      "Could not resolve host: fernhaulers.com",
    ],
    ["The disk is full.\nNo space left on device\nwhile writing client/fh.dll", "The disk is full.", "No space left on device\nwhile writing client/fh.dll"],
    ["Same.\nSame.", "Same.", ""],
    ["Trailing.\n", "Trailing.", ""],
  ])("%j splits into its sentence and its detail", (text, sentence, detail) => {
    expect(splitFailure(text)).toEqual({ sentence, detail });
  });

  it("is the same failure when only the detail differs", () => {
    expect(sameFailure("The website could not be reached.\nTimeout", "The website could not be reached.")).toBe(true);
    expect(sameFailure("The website could not be reached.", "The website answered 500.")).toBe(false);
  });
});
