import { describe, expect, it } from "vitest";
import { answerFailure, crashApology, crashTitle, errorCode, reportContents, waitingLine } from "./crashTexts";

describe("crash texts by kind", () => {
  it.each([
    ["stopped", "Fernhaulers stopped after an error", 4],
    ["unknown", "The game didn’t close properly last time", 2],
    ["crash", "The game closed unexpectedly", 4],
    ["game-crash", "The game closed unexpectedly", 4],
    ["exit", "The game closed unexpectedly", 4],
  ])("%s is titled %s and lists %d lines", (kind, title, lines) => {
    expect(crashTitle(kind)).toBe(title);
    expect(reportContents(kind)).toHaveLength(lines);
  });

  it("lists only the session log and the versions for an unknown ending", () => {
    expect(reportContents("unknown")).toEqual(["The Fernhaulers log of that session", "The game and Fernhaulers versions"]);
    expect(reportContents("stopped")[0]).toBe("A technical snapshot of the moment it stopped");
  });

  it("apologises for the mod, the unclean ending or the crash", () => {
    expect(crashApology("stopped")).toMatch(/^An error switched Fernhaulers off/);
    expect(crashApology("unknown")).toMatch(/^Your computer may have shut down/);
    expect(crashApology("anything")).toMatch(/^Sorry about that, we know/);
  });
});

describe("the waiting line", () => {
  it.each([
    [1, null],
    [2, { text: "{count} earlier crash is waiting too; your answer covers it.", count: 1 }],
    [3, { text: "{count} earlier crashes are waiting too; your answer covers them.", count: 2 }],
  ])("waiting %d gives %j", (waiting, expected) => {
    expect(waitingLine(waiting)).toEqual(expected);
  });
});

it.each([
  [3221225477, "0xC0000005"],
  [1, "0x00000001"],
  [0, null],
  [null, null],
])("exit code %j shows %j", (code, expected) => {
  expect(errorCode(code)).toBe(expected);
});

it("asks for sign-in only when the answer needs the account", () => {
  expect(answerFailure("sign_in")).toBe("Sign in to send the report.");
  expect(answerFailure("The website could not be reached.")).toBe("The report could not be sent. Try again in a moment.");
});
