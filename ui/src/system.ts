import { host } from "./host";

export type System = "windows" | "linux";

// The system the launcher runs on, as its host says; the preview, outside the launcher, shows
// the Windows product.
export const system: System = host?.system === "linux" ? "linux" : "windows";
