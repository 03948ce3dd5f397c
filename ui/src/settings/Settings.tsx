import { useState, type ReactNode } from "react";
import { Avatar } from "../blocks/Avatar";
import { SectionHeader } from "../blocks/SectionHeader";
import { useTexts } from "../texts/TextContext";
import type { ViewProps } from "../views/viewProps";
import { AboutSection } from "./AboutSection";
import { AccountSection } from "./AccountSection";
import { GameSection } from "./GameSection";
import { LauncherSection } from "./LauncherSection";
import { sectionHint, sections, type SectionId } from "./settingsRules";
import { SupportSection } from "./SupportSection";
import "../views/views.css";
import "./Settings.css";

const panels: Record<SectionId, (props: ViewProps) => ReactNode> = {
  account: AccountSection,
  game: GameSection,
  launcher: LauncherSection,
  support: SupportSection,
  about: AboutSection,
};

export function Settings(props: ViewProps) {
  const { client, page, settings } = props;
  const { t } = useTexts();
  // Each visit starts on Account: the view is re-created whenever it is shown.
  const [section, setSection] = useState<SectionId>("account");
  const Panel = panels[section];
  const account = page.account;
  return (
    <div className="view-page settings-view">
      <SectionHeader eyebrow={t("Configuration")} title={t("Settings")} />
      <div className="settings-layout">
        <nav className="settings-nav rise-1" aria-label={t("Settings")}>
          <ul>
            {sections.map((entry) => {
              const hint = sectionHint(entry.id, account, settings, client.version);
              return (
                <li key={entry.id}>
                  <button
                    type="button"
                    className={`settings-entry${entry.id === section ? " current" : ""}`}
                    aria-current={entry.id === section ? "page" : undefined}
                    onClick={() => setSection(entry.id)}
                  >
                    <span>{t(entry.label)}</span>
                    {hint && <span className="settings-entry-hint mono">{hint.translated ? t(hint.text) : hint.text}</span>}
                  </button>
                </li>
              );
            })}
          </ul>
          {account && (
            <div className="settings-nav-account">
              <Avatar account={account} size={32} />
              <span className="settings-nav-account-text">
                <span className="clamp-1">{account.name}</span>
                <span className="dim clamp-1">{account.role ? account.role.name : `@${account.handle}`}</span>
              </span>
            </div>
          )}
        </nav>
        <section className="panel settings-panel rise-2" key={section} aria-label={t(sections.find((s) => s.id === section)!.label)}>
          <Panel {...props} />
        </section>
      </div>
    </div>
  );
}
