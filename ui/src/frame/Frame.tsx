import { useEffect } from "react";
import type { LauncherClient } from "../client/types";
import { links } from "../links";
import { TextsProvider } from "../texts/TextContext";
import { Footer } from "./Footer";
import type { ButtonAction } from "./mainButton";
import { PlayBar } from "./PlayBar";
import { Rail } from "./Rail";
import { TitleBar } from "./TitleBar";
import { Tooltips } from "./Tooltips";
import { useDarkTheme } from "./useDarkTheme";
import { usePageState } from "./usePageState";
import { CrashDialog } from "../crash/CrashDialog";
import { ViewArea } from "./ViewArea";
import { folderSource } from "../settings/settingsRules";
import "./Frame.css";

export function Frame({ client }: { client: LauncherClient }) {
  const [page, actions] = usePageState(client);
  const { settings } = page;
  const dark = useDarkTheme(settings?.theme);
  const language = settings?.language === "tr" ? "tr" : "en";

  useEffect(() => {
    if (!settings) return;
    document.documentElement.classList.toggle("dark", dark);
    document.documentElement.lang = language;
  }, [settings, dark, language]);

  // Nothing but the background until the settings have been read, so the theme and language
  // are right from the first frame shown.
  if (!settings) return <div className="frame-empty" />;

  const open = (url: string) => void client.openExternal(url);
  const playServer = page.servers?.find((server) => server.id === settings.server) ?? null;
  const signedIn = page.account !== null || !page.accountLoaded;
  const context = {
    signedIn,
    signingIn: page.signingIn,
    serverDown: playServer !== null && !playServer.online,
    // The list has come and holds nothing Play could join.
    noServer: page.servers !== null && (playServer === null || playServer.planned),
    folderWithoutGame: folderSource(settings.gamePath, page.game) === "chosenWithoutGame",
  };

  const act = (action: Exclude<ButtonAction, null>) => {
    switch (action) {
      case "chooseFolder":
        return actions.chooseGameFolder();
      case "gameVersionHelp":
        return open(links.gameVersionHelp);
      case "update":
        return void client.update();
      case "play":
        return actions.play();
      case "signIn":
        return actions.signIn("playBar");
    }
  };

  return (
    <TextsProvider language={language}>
      <div className="frame">
        <TitleBar
          dark={dark}
          preview={client.preview}
          account={page.account}
          onAccount={() => actions.setView("settings")}
          onMinimize={() => void client.minimize()}
          onClose={() => void client.close()}
        />
        <div className="frame-middle">
          <Rail
            view={page.view}
            account={page.account}
            signingIn={page.signingIn}
            waiting={page.signInPlace === "rail"}
            onView={actions.setView}
            onDiscord={() => open(links.discord)}
            onSignIn={() => actions.signIn("rail")}
            onCancelSignIn={actions.cancelSignIn}
          />
          <main className="main-area">
            <div className="view-slot">
              <ViewArea
                key={page.view}
                view={page.view}
                client={client}
                page={page}
                settings={settings}
                actions={actions}
              />
            </div>
            <PlayBar
              launch={page.launch}
              servers={page.servers}
              serversFailed={page.failures.servers !== undefined}
              playServer={playServer}
              context={context}
              onChooseServer={(id) => actions.save({ ...settings, server: id })}
              onChooseEts2={() => actions.save({ ...settings, game: "ets2" })}
              onAction={act}
              onOpenLogs={() => void client.openLogs()}
              signInWaiting={page.signInPlace === "playBar"}
              onSignInAgain={() => actions.signIn("playBar")}
              onCancelSignIn={actions.cancelSignIn}
            />
          </main>
        </div>
        <Footer
          connection={page.connection}
          version={client.version}
          onWebsite={() => open(links.home)}
          onSupport={() => open(links.help)}
        />
        <Tooltips />
        <CrashDialog
          client={client}
          signedIn={page.account !== null}
          signingIn={page.signingIn}
          waiting={page.signInPlace === "crash"}
          onSignIn={() => actions.signIn("crash")}
          onCancelSignIn={actions.cancelSignIn}
          onLeave={() => {
            if (page.signInPlace === "crash") actions.waitOnRail();
          }}
        />
      </div>
    </TextsProvider>
  );
}
