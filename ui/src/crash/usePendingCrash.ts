import { useCallback, useEffect, useRef, useState } from "react";
import type { PendingCrash } from "../bridge/wire";
import type { LauncherClient } from "../client/types";

export const crashPollMs = 30_000;

// Asks for a pending crash at once, on every crash-found and every 30 s. A shown crash is
// never replaced by a later answer; a failing query counts as none.
export function usePendingCrash(client: LauncherClient): [PendingCrash | null, () => void] {
  const [crash, setCrash] = useState<PendingCrash | null>(null);
  const shown = useRef<PendingCrash | null>(null);

  useEffect(() => {
    let live = true;
    const ask = () => {
      client.pendingCrash().then(
        (answer) => {
          if (!live || shown.current || !answer) return;
          shown.current = answer;
          setCrash(answer);
        },
        () => {},
      );
    };
    ask();
    const unsubscribe = client.onCrash(ask);
    const timer = setInterval(ask, crashPollMs);
    return () => {
      live = false;
      unsubscribe();
      clearInterval(timer);
    };
  }, [client]);

  const forget = useCallback(() => {
    shown.current = null;
    setCrash(null);
  }, []);
  return [crash, forget];
}
