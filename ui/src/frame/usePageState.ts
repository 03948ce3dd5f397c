import { useCallback, useEffect, useRef, useState } from "react";
import { reportError } from "../client/errorLog";
import { failureText } from "../client/hostedClient";
import { splitFailure } from "../bridge/failure";
import type { Account, GameEvent, NewsItem } from "../bridge/wire";
import type { GameInfo, LaunchState, LauncherClient, Server, Settings } from "../client/types";
import { viewFromFragment, type ViewId } from "../views/viewList";
import type { Connection, ListName, PageActions, PageState, SignInPlace } from "../views/viewProps";

export const refreshMs = 30_000;

// The play server Play joins: the one joined three times in a row, else the feed's first
// open server.
export function automaticServer(servers: Server[], joins: unknown): string | null {
  const open = servers.filter((server) => !server.planned);
  if (open.length === 0) return null;
  if (
    Array.isArray(joins) &&
    joins.length === 3 &&
    joins.every((id) => id === joins[0]) &&
    open.some((server) => server.id === joins[0])
  ) {
    return joins[0] as string;
  }
  return open[0]!.id;
}

export function usePageState(client: LauncherClient): [PageState, PageActions] {
  const [view, setView] = useState<ViewId>(() => viewFromFragment(window.location.hash));
  const [settings, setSettings] = useState<Settings | null>(null);
  const [launch, setLaunch] = useState<LaunchState>({ phase: "checking" });
  const [servers, setServers] = useState<Server[] | null>(null);
  const [news, setNews] = useState<NewsItem[] | null>(null);
  const [events, setEvents] = useState<GameEvent[] | null>(null);
  const [game, setGame] = useState<GameInfo | null>(null);
  const [account, setAccount] = useState<Account | null>(null);
  const [accountLoaded, setAccountLoaded] = useState(false);
  const [signingIn, setSigningIn] = useState(false);
  const [signInPlace, setSignInPlace] = useState<SignInPlace | null>(null);
  const [failures, setFailures] = useState<Partial<Record<ListName, string>>>({});
  const [connection, setConnection] = useState<Connection>("checking");
  const serverChosen = useRef(false);
  const settingsRef = useRef<Settings | null>(null);
  settingsRef.current = settings;
  const failuresRef = useRef(failures);
  failuresRef.current = failures;

  // Each list comes from the site's feed: the latest answer, good or bad, is what the footer
  // and the list's area show. A failed refresh keeps the list it had.
  const load = useCallback(
    (list: ListName, logFailure = false) => {
      const request: Promise<unknown> =
        list === "servers" ? client.servers().then(setServers) : list === "news" ? client.news().then(setNews) : client.events().then(setEvents);
      request.then(
        () => {
          setConnection("connected");
          setFailures((known) => (list in known ? { ...known, [list]: undefined } : known));
        },
        (error: unknown) => {
          if (logFailure) reportError(list, error);
          setConnection("failed");
          setFailures((known) => ({ ...known, [list]: failureText(error) }));
        },
      );
    },
    [client],
  );

  const retryLists = useCallback(() => {
    for (const list of Object.keys(failuresRef.current) as ListName[]) {
      if (failuresRef.current[list] !== undefined) load(list);
    }
  }, [load]);

  useEffect(() => {
    const logged = (error: unknown) => reportError("promise", error);
    let stopped = false;
    let timer: ReturnType<typeof setInterval> | undefined;
    let unsubscribe = () => {};
    // Everything else waits for the settings: they carry the feed's language and the chosen
    // game folder, which the first feed request and the first check must already use.
    client
      .settings()
      .then(setSettings, logged)
      .finally(() => {
        if (stopped) return;
        load("servers", true);
        load("news", true);
        load("events", true);
        client.game().then(setGame, logged);
        client
          .account()
          .then(setAccount, logged)
          .finally(() => setAccountLoaded(true));

        let tick = 0;
        timer = setInterval(() => {
          tick += 1;
          load("servers");
          if (tick % 2 === 0) {
            load("news");
            load("events");
          }
        }, refreshMs);
        unsubscribe = client.onLaunchState(setLaunch);
      });
    return () => {
      stopped = true;
      clearInterval(timer);
      unsubscribe();
    };
  }, [client, load]);

  // A check that failed may have met the site away: ask again at once so the footer says so
  // (and log the failure once, not on every background retry). When a check gets through
  // again, the lists that could not load are asked for again too.
  const failedCheck = launch.phase === "error" ? splitFailure(launch.message).sentence : null;
  const checkPassed = launch.phase !== "error" && launch.phase !== "checking";
  const launchRef = useRef(launch);
  launchRef.current = launch;
  useEffect(() => {
    if (failedCheck === null) return;
    const current = launchRef.current;
    if (current.phase === "error") reportError("launch", current.message);
    load("servers");
  }, [failedCheck, load]);
  useEffect(() => {
    if (checkPassed) retryLists();
  }, [checkPassed, retryLists]);

  const save = useCallback(
    (next: Settings) => {
      setSettings(next);
      void client.saveSettings(next);
    },
    [client],
  );

  useEffect(() => {
    if (serverChosen.current || !settings || !servers) return;
    const chosen = automaticServer(servers, settings.joins);
    if (chosen === null) return;
    serverChosen.current = true;
    if (chosen !== settings.server) save({ ...settings, server: chosen });
  }, [settings, servers, save]);

  // Each press starts a sign-in that opens the connect page afresh. Cancel only stops the
  // waiting here: an approval that still arrives signs the player in.
  const attempt = useRef(0);
  const signIn = useCallback(
    (place: SignInPlace) => {
      const mine = ++attempt.current;
      setSigningIn(true);
      setSignInPlace(place);
      client
        .signIn()
        .then(
          (signedIn) => {
            if (signedIn) setAccount(signedIn);
          },
          () => {},
        )
        .finally(() => {
          if (mine !== attempt.current) return;
          setSigningIn(false);
          setSignInPlace(null);
        });
    },
    [client],
  );

  // The place that started a waiting sign-in went away (the crash dialog was put off): the
  // wait moves to the rail, where it can still be seen and cancelled.
  const waitOnRail = useCallback(() => {
    setSignInPlace((place) => (place === null ? null : "rail"));
  }, []);

  const cancelSignIn = useCallback(() => {
    attempt.current += 1;
    setSigningIn(false);
    setSignInPlace(null);
  }, []);

  const signOut = useCallback(() => {
    void client.signOut().then(() => setAccount(null));
  }, [client]);

  const play = useCallback(() => {
    const current = settingsRef.current;
    if (!current) return;
    const joins = Array.isArray(current.joins) ? current.joins : [];
    save({ ...current, joins: [...joins, current.server].slice(-3) });
    void client.play(current.server).then((answer) => {
      if (answer === "sign_in") setAccount(null);
    });
  }, [client, save]);

  const chooseGameFolder = useCallback(() => {
    void client.chooseGameFolder().then((record) => {
      setGame(record);
      // The client stored the new folder in the settings; take them back so that the next
      // save does not write the old folder again.
      void client.settings().then(setSettings);
    });
  }, [client]);

  const state: PageState = {
    view,
    settings,
    launch,
    servers,
    news,
    events,
    game,
    account,
    accountLoaded,
    signingIn,
    signInPlace,
    failures,
    connection,
  };
  const retry = useCallback(() => {
    retryLists();
    if (launch.phase === "error") void client.update();
  }, [client, launch.phase, retryLists]);
  return [state, { setView, save, signIn, cancelSignIn, waitOnRail, signOut, play, chooseGameFolder, setGame, retry }];
}
