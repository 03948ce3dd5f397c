import ArrowDownToLine from "lucide-react/icons/download";
import FolderOpen from "lucide-react/icons/folder-open";
import LifeBuoy from "lucide-react/icons/life-buoy";
import LoaderCircle from "lucide-react/icons/loader-circle";
import LogIn from "lucide-react/icons/log-in";
import Play from "lucide-react/icons/play";
import RotateCw from "lucide-react/icons/rotate-cw";
import TriangleAlert from "lucide-react/icons/triangle-alert";
import type { ReactNode } from "react";
import type { LaunchState, Server } from "../client/types";
import { percent } from "../format";
import { useTexts } from "../texts/TextContext";
import { mainButton, type ButtonAction, type ButtonIcon, type PlayContext } from "./mainButton";
import { ServerPicker } from "./ServerPicker";
import { StatusBlock } from "./StatusBlock";
import { SignInWaiting } from "../blocks/SignInWaiting";
import "./PlayBar.css";

const icons: Record<ButtonIcon, ReactNode> = {
  spinner: <LoaderCircle size={18} className="spin" />,
  folder: <FolderOpen size={18} />,
  buoy: <LifeBuoy size={18} />,
  download: <ArrowDownToLine size={18} />,
  play: <Play size={18} fill="currentColor" />,
  login: <LogIn size={18} />,
  runningOurs: <span className="button-dot tone-success pulse" />,
  runningOther: <span className="button-dot tone-warning" />,
  warning: <TriangleAlert size={18} />,
  retry: <RotateCw size={18} />,
};

export interface PlayBarProps {
  launch: LaunchState;
  servers: Server[] | null;
  serversFailed: boolean;
  playServer: Server | null;
  context: PlayContext;
  onChooseServer(id: string): void;
  onChooseEts2(): void;
  onAction(action: Exclude<ButtonAction, null>): void;
  onOpenLogs(): void;
  // The main button started the sign-in the launcher waits for.
  signInWaiting: boolean;
  onSignInAgain(): void;
  onCancelSignIn(): void;
}

// The skip link's target.
export const mainButtonId = "main-button";

const busyLabels = {
  checking: "Checking…",
  verifying: "Verifying",
  launching: "Starting the game",
} as const;

function ProgressLine({ launch }: { launch: LaunchState }) {
  const { t } = useTexts();
  if (launch.phase === "downloading") {
    const value = percent(launch.done, launch.total);
    return (
      <div
        className="progress-line"
        role="progressbar"
        aria-label={t("Downloading")}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={value}
      >
        <span className="progress-fill" style={{ transform: `scaleX(${launch.total > 0 ? Math.min(launch.done / launch.total, 1) : 0})` }} />
      </div>
    );
  }
  if (launch.phase === "checking" || launch.phase === "verifying" || launch.phase === "launching") {
    return (
      <div
        className="progress-line"
        role="progressbar"
        aria-busy="true"
        aria-label={t(busyLabels[launch.phase])}
      >
        <span className="progress-slide" />
      </div>
    );
  }
  return null;
}

function GameSwitch({ onChooseEts2 }: { onChooseEts2(): void }) {
  const { t } = useTexts();
  return (
    <div className="game-switch" role="radiogroup" aria-label={t("Game")}>
      <button
        type="button"
        role="radio"
        aria-checked="true"
        className="chosen"
        data-tip="Euro Truck Simulator 2"
        onClick={onChooseEts2}
      >
        ETS2
      </button>
      <button
        type="button"
        role="radio"
        aria-checked="false"
        aria-disabled="true"
        className="unavailable"
        data-tip={`American Truck Simulator · ${t("Coming soon")}`}
      >
        ATS
        <span className="soon">{t("Soon")}</span>
      </button>
    </div>
  );
}

export function PlayBar({
  launch,
  servers,
  serversFailed,
  playServer,
  context,
  onChooseServer,
  onChooseEts2,
  onAction,
  onOpenLogs,
  signInWaiting,
  onSignInAgain,
  onCancelSignIn,
}: PlayBarProps) {
  const { t, language } = useTexts();
  const button = mainButton(launch, context, language);
  const action = button.action;
  return (
    <section className="play-bar" aria-label={t("Play")}>
      <ProgressLine launch={launch} />
      <ServerPicker servers={servers} failed={serversFailed} playServer={playServer} onChoose={onChooseServer} />
      <StatusBlock launch={launch} context={context} onOpenLogs={onOpenLogs} />
      <GameSwitch onChooseEts2={onChooseEts2} />
      {signInWaiting && <SignInWaiting popover="above" onAgain={onSignInAgain} onCancel={onCancelSignIn} />}
      {button.look === "status" ? (
        // Focusable from script only, so the skip link still lands here while Steam is awaited.
        <div id={mainButtonId} tabIndex={-1} className="main-button look-status" role="status" data-phase={launch.phase}>
          {icons[button.icon]}
          <span>{button.translate ? t(button.label) : button.label}</span>
        </div>
      ) : (
        <button
          type="button"
          id={mainButtonId}
          className={`main-button look-${button.look}`}
          aria-disabled={action === null}
          data-phase={launch.phase}
          onClick={action === null ? undefined : () => onAction(action)}
        >
          {icons[button.icon]}
          <span>{button.translate ? t(button.label) : button.label}</span>
        </button>
      )}
    </section>
  );
}
