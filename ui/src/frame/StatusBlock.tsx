import type { ReactNode } from "react";
import { FailureDetails } from "../blocks/FailureDetails";
import { StatusTag } from "../blocks/StatusTag";
import type { LaunchState } from "../client/types";
import { formatBytes, formatDuration, formatPercent, formatSpeed, percent, remainingSeconds } from "../format";
import { splitFailure } from "../bridge/failure";
import { useTexts } from "../texts/TextContext";
import type { PlayContext } from "./mainButton";
import { folderHints } from "../settings/settingsRules";

const launchSteps = {
  starting: "Starting the game",
  injecting: "Loading Fernhaulers",
  connecting: "Connecting to the server",
} as const;

function unsupportedDetail(state: Extract<LaunchState, { phase: "unsupported" }>): string {
  if (!state.supported) {
    return "This game version is not supported yet. A Fernhaulers update usually follows a game update shortly.";
  }
  if (state.sameVersion) {
    return "Your game files may have been changed. Verify them in Steam (Properties, Installed Files) and remove any files you added to the game folder.";
  }
  if (state.older) return "Fernhaulers runs on :version. Please update the game in Steam.";
  return "Fernhaulers runs on :version for now. You can switch to it in Steam: Properties, Game Versions & Betas.";
}

export function StatusBlock({ launch, context, onOpenLogs }: { launch: LaunchState; context: PlayContext; onOpenLogs(): void }) {
  const { t, language } = useTexts();
  let headline: ReactNode;
  let detail: ReactNode = null;

  switch (launch.phase) {
    case "checking":
      headline = t("Checking…");
      detail = t("Checking the game and the mod");
      break;
    case "gameMissing":
      headline = <StatusTag tone="warning">{t("ETS2 not found")}</StatusTag>;
      detail = t(context.folderWithoutGame ? folderHints.chosenWithoutGame : folderHints.notFound);
      break;
    case "unsupported":
      headline = (
        <>
          <StatusTag tone="warning">{t("ETS2 version not supported")}</StatusTag>
          <span className="mono dim headline-extra">{launch.version}</span>
        </>
      );
      detail = t(unsupportedDetail(launch), { ":version": launch.supported });
      break;
    case "update":
      headline = <StatusTag tone="info">{t("Update available")}</StatusTag>;
      detail = <span className="mono">{`v${launch.version} · ${formatBytes(language, launch.bytes)}`}</span>;
      break;
    case "downloading": {
      const remaining = remainingSeconds(launch.done, launch.total, launch.bytesPerSecond);
      headline = (
        <>
          {t("Downloading")} <span className="percent">{formatPercent(language, percent(launch.done, launch.total))}</span>
        </>
      );
      // Until the first figures of speed arrive there is neither a speed nor an estimate.
      detail = [
        `${formatBytes(language, launch.done)} / ${formatBytes(language, launch.total)}`,
        ...(remaining === null
          ? []
          : [formatSpeed(language, launch.bytesPerSecond), `${formatDuration(language, remaining)} ${t("left")}`]),
      ].join(" · ");
      break;
    }
    case "verifying":
      headline = t("Verifying");
      detail = t("Verifying the files");
      break;
    case "ready":
      if (!context.signedIn) {
        headline = <StatusTag tone="info">{t("Sign in to play")}</StatusTag>;
        detail = t("The game needs your Fernhaulers account.");
      } else if (context.noServer) {
        headline = <StatusTag tone="muted">{t("No servers open")}</StatusTag>;
        detail = t("You can play as soon as a server opens.");
      } else if (launch.conflict && !context.serverDown) {
        headline = <StatusTag tone="warning">{t("Another program changed the game")}</StatusTag>;
        detail = t("Close other multiplayer mods and game tools, also in the system tray, then press Play again.");
      } else if (context.serverDown) {
        headline = <StatusTag tone="muted">{t("Offline")}</StatusTag>;
        detail = t("Choose a server");
      } else {
        headline = <StatusTag tone="success">{t("Ready to drive")}</StatusTag>;
        detail = <span className="mono">{`Fernhaulers v${launch.version}`}</span>;
      }
      break;
    case "launching":
      headline = t(launchSteps[launch.step]);
      break;
    case "running":
      headline = launch.ours ? (
        <StatusTag tone="success" pulsing>
          {t("Fernhaulers is running")}
        </StatusTag>
      ) : (
        <StatusTag tone="warning">{t("ETS2 is running")}</StatusTag>
      );
      detail = launch.ours ? t("Have a good drive.") : t("Close ETS2 to play on Fernhaulers.");
      break;
    case "unavailable":
      headline = <StatusTag tone="info">{t("Not available yet")}</StatusTag>;
      detail = t(launch.message);
      break;
    case "blocked":
      headline = <StatusTag tone="warning">{t(launch.title)}</StatusTag>;
      detail = t(launch.message);
      break;
    case "error": {
      // The player reads the sentence; the library's own words wait behind "Details".
      const failure = splitFailure(launch.message);
      headline = <StatusTag tone="destructive">{t("Something went wrong")}</StatusTag>;
      detail = (
        <>
          {/* The line is cut with an ellipsis; the whole text shows on hover. */}
          <span className="selectable" data-tip={t(failure.sentence)}>
            {t(failure.sentence)}
          </span>{" "}
          <FailureDetails detail={failure.detail} above />{" "}
          <button type="button" className="text-link" onClick={onOpenLogs}>
            {t("Open logs")}
          </button>
        </>
      );
      break;
    }
  }

  return (
    <div className="status-block">
      <div className="status-headline" aria-live="polite">
        {headline}
      </div>
      {detail !== null && <div className="status-detail">{detail}</div>}
    </div>
  );
}
