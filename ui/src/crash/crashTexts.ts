import { formatErrorCode } from "../format";

type KindGroup = "stopped" | "unknown" | "crash";

// "stopped" and "unknown" are singled out; every other kind reads like a game crash.
function group(kind: string): KindGroup {
  return kind === "stopped" || kind === "unknown" ? kind : "crash";
}

const titles: Record<KindGroup, string> = {
  stopped: "Fernhaulers stopped after an error",
  unknown: "The game didn’t close properly last time",
  crash: "The game closed unexpectedly",
};

const apologies: Record<KindGroup, string> = {
  stopped: "An error switched Fernhaulers off while you were playing, and the game carried on without it. Sorry about that.",
  unknown: "Your computer may have shut down or frozen, or the game was closed from outside. Sorry if you lost your progress.",
  crash: "Sorry about that, we know how annoying it is, especially in the middle of a delivery.",
};

export function crashTitle(kind: string): string {
  return titles[group(kind)];
}

export function crashApology(kind: string): string {
  return apologies[group(kind)];
}

export function reportContents(kind: string): string[] {
  const g = group(kind);
  return [
    ...(g !== "unknown" ? ["A technical snapshot of the moment it stopped"] : []),
    "The Fernhaulers log of that session",
    ...(g !== "unknown" ? ["The game’s own error note and log, if it wrote them"] : []),
    "The game and Fernhaulers versions",
  ];
}

export const reportKeptDays = 90;

export function waitingLine(waiting: number): { text: string; count: number } | null {
  if (waiting <= 1) return null;
  const count = waiting - 1;
  return {
    text:
      count === 1
        ? "{count} earlier crash is waiting too; your answer covers it."
        : "{count} earlier crashes are waiting too; your answer covers them.",
    count,
  };
}

// Null and 0 both mean the record has no code.
export function errorCode(exitCode: number | null): string | null {
  return exitCode ? formatErrorCode(exitCode) : null;
}

export const signInToSend = "Sign in to send the report.";

export function answerFailure(failure: unknown): string {
  return failure === "sign_in" ? signInToSend : "The report could not be sent. Try again in a moment.";
}
