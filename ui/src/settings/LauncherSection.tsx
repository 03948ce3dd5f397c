import type { ReactNode } from "react";
import { ChoiceStrip } from "../blocks/ChoiceStrip";
import { Toggle } from "../blocks/Toggle";
import type { Language } from "../bridge/wire";
import type { Theme } from "../client/types";
import { system } from "../system";
import { useTexts } from "../texts/TextContext";
import type { ViewProps } from "../views/viewProps";
import { PanelHeading } from "./SettingsParts";

function Row({ title, line, children }: { title: string; line: string; children: ReactNode }) {
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        <span className="settings-row-title">{title}</span>
        <span className="settings-hint">{line}</span>
      </div>
      {children}
    </div>
  );
}

export function LauncherSection({ settings, actions }: ViewProps) {
  const { t } = useTexts();
  // The system's own words for its desktop and for starting with it.
  const linux = system === "linux";
  const startWith = linux ? t("Start when you log in") : t("Start with Windows");
  return (
    <>
      <PanelHeading title={t("Launcher")} description={t("How the launcher looks and behaves.")} />
      <div className="settings-rows">
        <Row title={t("Language")} line={t("The launcher and the links it opens.")}>
          <ChoiceStrip<Language>
            label={t("Language")}
            value={settings.language}
            choices={[
              { value: "en", label: "English" },
              { value: "tr", label: "Türkçe" },
            ]}
            onChange={(language) => actions.save({ ...settings, language })}
          />
        </Row>
        <Row title={t("Theme")} line={linux ? t("System follows your desktop.") : t("System follows Windows.")}>
          <ChoiceStrip<Theme>
            label={t("Theme")}
            value={settings.theme}
            choices={[
              { value: "dark", label: t("Dark") },
              { value: "light", label: t("Light") },
              { value: "system", label: t("System") },
            ]}
            onChange={(theme) => actions.save({ ...settings, theme })}
          />
        </Row>
        <Row title={t("Close the launcher when the game starts")} line={t("It comes back when you leave the game.")}>
          <Toggle
            label={t("Close the launcher when the game starts")}
            checked={settings.closeOnLaunch}
            onChange={(closeOnLaunch) => actions.save({ ...settings, closeOnLaunch })}
          />
        </Row>
        <Row title={startWith} line={t("Opens in the tray, ready for updates.")}>
          <Toggle
            label={startWith}
            checked={settings.startWithWindows}
            onChange={(startWithWindows) => actions.save({ ...settings, startWithWindows })}
          />
        </Row>
      </div>
    </>
  );
}
