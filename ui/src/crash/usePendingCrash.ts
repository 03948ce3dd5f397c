import { useCallback, useEffect, useRef, useState } from "react";
import type { PendingCrash } from "../bridge/wire";
import type { LauncherClient } from "../client/types";

export const crashPollMs = 30_000;

// The same crash with the same number waiting: what the player chose to answer later.
const sameAsked = (a: PendingCrash, b: PendingCrash) => a.at === b.at && a.kind === b.kind && a.waiting === b.waiting;

// Asks for a pending crash at once, on every crash-found and every 30 s. A shown crash is
// never replaced by a later answer; a failing query counts as none. A crash put off for later
// stays waiting in the back end and is not shown again in this run until another crash joins it.
export function usePendingCrash(client: LauncherClient): [PendingCrash | null, () => void, () => void] {
  const [crash, setCrash] = useState<PendingCrash | null>(null);
  const shown = useRef<PendingCrash | null>(null);
  const putOff = useRef<PendingCrash | null>(null);

  useEffect(() => {
    let live = true;
    const ask = () => {
      client.pendingCrash().then(
        (answer) => {
          if (!live || shown.current || !answer) return;
          if (putOff.current && sameAsked(putOff.current, answer)) return;
          shown.current = answer;
          setCrash(answer);
        },
        () => {},
      );
    };
    ask();
    const unsubscribe = client.onCrash(() => {
      putOff.current = null;
      ask();
    });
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
  const later = useCallback(() => {
    putOff.current = shown.current;
    forget();
  }, [forget]);
  return [crash, forget, later];
}
