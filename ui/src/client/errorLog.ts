// The page's own errors: written to the console and, when hosted, to the launcher's UI log.

type Sink = (message: string) => void;

let sink: Sink = () => {};

export function setErrorSink(next: Sink): void {
  sink = next;
}

export function describeError(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}\n${error.stack ?? ""}`;
  return String(error);
}

export function reportError(context: string, error: unknown, suffix = ""): void {
  const text = describeError(error);
  console.error(`${context}:`, error);
  try {
    sink(`${context}: ${text}${suffix}`);
  } catch {
    // Logging must never become a second failure.
  }
}

// The crash screen's report: the error and, when React gives one, the first four lines of
// the component trace.
export function reportViewError(error: unknown, componentStack?: string | null): void {
  const lines = (componentStack ?? "")
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line.length > 0)
    .slice(0, 4);
  reportError("view", error, lines.length > 0 ? ` ${lines.join(" <")}` : "");
}

export function installErrorHandlers(target: Window = window): void {
  target.addEventListener("error", (event) => reportError("error", event.error ?? event.message));
  target.addEventListener("unhandledrejection", (event) => reportError("promise", event.reason));
}
