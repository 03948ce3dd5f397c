import Folder from "lucide-react/icons/folder";
import ShieldCheck from "lucide-react/icons/shield-check";
import { Button } from "../blocks/Button";
import { StatusTag } from "../blocks/StatusTag";
import { useTexts } from "../texts/TextContext";
import type { ViewProps } from "../views/viewProps";
import { useState } from "react";
import type { VerifyResult } from "../client/types";
import { filesStatus, folderHints, folderSource, launchOptionsLimit, verifyDisabled } from "./settingsRules";
import { Fact, Facts, PanelHeading } from "./SettingsParts";

function GameTabs() {
  const { t } = useTexts();
  return (
    <div className="settings-game-tabs" role="radiogroup" aria-label={t("Game")}>
      <button type="button" role="radio" aria-checked="true" className="chosen" data-tip="Euro Truck Simulator 2">
        ETS2
      </button>
      <button
        type="button"
        role="radio"
        aria-checked="false"
        aria-disabled="true"
        className="soon"
        data-tip={`American Truck Simulator · ${t("Coming soon")}`}
      >
        ATS <span className="settings-soon">{t("Soon")}</span>
      </button>
    </div>
  );
}

export function GameSection({ client, page, settings, actions }: ViewProps) {
  const { t } = useTexts();
  const { game, launch } = page;
  const files = filesStatus(launch);
  const source = folderSource(settings.gamePath, game);
  const [found, setFound] = useState<VerifyResult | null>(null);
  const verify = () => {
    setFound(null);
    void client.verify().then(setFound);
  };
  return (
    <>
      <PanelHeading title={t("Game")} description={t("Where your game lives and how it starts.")} control={<GameTabs />} />
      <div className="settings-field">
        <label className="settings-label" htmlFor="game-folder">
          {t("ETS2 game folder")}
        </label>
        <div className="settings-folder">
          <input
            id="game-folder"
            className="settings-input mono"
            readOnly
            value={source === "chosenWithoutGame" ? String(settings.gamePath) : (game?.path ?? "")}
            placeholder={source === "notFound" ? t("Not found") : source === "loading" ? "" : t("Not set")}
            aria-describedby="game-folder-hint"
          />
          <Button look="outline" onClick={actions.chooseGameFolder}>
            <Folder size={16} aria-hidden="true" />
            {t("Change")}
          </Button>
        </div>
        <p id="game-folder-hint" className={`settings-hint${source === "chosenWithoutGame" ? " settings-warning" : ""}`}>
          {source === "loading" ? "" : t(folderHints[source])}
        </p>
      </div>
      <div className="settings-field">
        <label className="settings-label" htmlFor="launch-options">
          {t("Launch options")}
        </label>
        <textarea
          id="launch-options"
          className="settings-input settings-options mono"
          rows={2}
          spellCheck={false}
          maxLength={launchOptionsLimit}
          placeholder="-nointro"
          value={settings.launchOptions}
          onChange={(event) =>
            actions.save({ ...settings, launchOptions: event.target.value.slice(0, launchOptionsLimit) })
          }
        />
        <p className="settings-hint">{t("Passed to the game as they are, e.g. -nointro")}</p>
      </div>
      <Facts>
        <Fact label={t("Fernhaulers files")}>
          <StatusTag tone={files.tone}>{t(files.text)}</StatusTag>
        </Fact>
        <Fact label={t("ETS2 version")}>
          {game?.found ? (
            <StatusTag tone={game.supported ? "success" : "warning"}>
              <span className="mono">{game.version}</span> {game.supported ? t("Supported") : t("Not supported")}
            </StatusTag>
          ) : (
            <StatusTag tone="warning">{t("ETS2 not found")}</StatusTag>
          )}
        </Fact>
      </Facts>
      <div className="settings-raised">
        <ShieldCheck size={20} aria-hidden="true" className="settings-raised-icon" />
        <div className="settings-raised-text">
          <span className="settings-row-title">{t("Verify files")}</span>
          <span className="settings-hint">
            {t("Checks the Fernhaulers files against the signed release and repairs anything missing or changed.")}
          </span>
        </div>
        <Button look="outline" disabled={verifyDisabled(launch)} onClick={verify}>
          {launch.phase === "verifying" ? t("Verifying") : t("Verify now")}
        </Button>
      </div>
      {found && (
        <p className="settings-verified" role="status">
          <StatusTag tone="success">
            {found.repaired === 0
              ? t("All files are in order.")
              : t(found.repaired === 1 ? "Repaired {count} file." : "Repaired {count} files.", { "{count}": found.repaired })}
          </StatusTag>
        </p>
      )}
    </>
  );
}
