import { useEffect, useState } from "react";
import type { Theme } from "../client/types";

const darkQuery = "(prefers-color-scheme: dark)";

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(darkQuery).matches;
}

// Whether the page is dark; "system" follows the system's preference while it changes.
export function useDarkTheme(theme: Theme | undefined): boolean {
  const [systemDark, setSystemDark] = useState(systemPrefersDark);
  useEffect(() => {
    if (theme !== "system" || typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(darkQuery);
    const changed = () => setSystemDark(query.matches);
    changed();
    query.addEventListener("change", changed);
    return () => query.removeEventListener("change", changed);
  }, [theme]);
  return theme === "dark" || (theme === "system" && systemDark) || theme === undefined;
}
