import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import Clipboard from "lucide-react/icons/clipboard";
import FileText from "lucide-react/icons/file-text";
import LifeBuoy from "lucide-react/icons/life-buoy";
import type { ReactNode } from "react";
import { Button } from "../blocks/Button";
import { DiscordGlyph } from "../blocks/DiscordGlyph";
import { discordHost, links } from "../links";
import { useTexts } from "../texts/TextContext";
import { useCopied } from "../views/useCopied";
import type { ViewProps } from "../views/viewProps";
import { diagnostics } from "./settingsRules";
import { PanelHeading } from "./SettingsParts";

function LinkCard({ icon, title, line, className, onClick }: { icon: ReactNode; title: string; line: string; className?: string; onClick(): void }) {
  return (
    <button type="button" className={`settings-link-card${className ? ` ${className}` : ""}`} onClick={onClick}>
      <span className="settings-link-icon" aria-hidden="true">
        {icon}
      </span>
      <span className="settings-link-text">
        <span className="settings-row-title">{title}</span>
        <span className="settings-hint clamp-1">{line}</span>
      </span>
    </button>
  );
}

export function SupportSection({ client, page }: ViewProps) {
  const { t } = useTexts();
  const [copied, copy] = useCopied();
  const open = (url: string) => void client.openExternal(url);
  const text = diagnostics(client.version, page.game, navigator.userAgent);
  return (
    <>
      <PanelHeading title={t("Support")} description={t("Stuck? These get you help the quickest.")} />
      <div className="settings-link-grid">
        <LinkCard icon={<DiscordGlyph />} title="Discord" line={discordHost} className="discord" onClick={() => open(links.discord)} />
        <LinkCard icon={<LifeBuoy size={18} />} title={t("Help centre")} line={t("Guides and answers")} onClick={() => open(links.help)} />
        <LinkCard
          icon={<ArrowUpRight size={18} />}
          title={t("Open a ticket")}
          line={t("The support team answers on the website")}
          onClick={() => open(links.newTicket)}
        />
        <LinkCard
          icon={<FileText size={18} />}
          title={t("Open logs")}
          line={t("Attach them to a ticket")}
          onClick={() => void client.openLogs()}
        />
      </div>
      <div className="settings-field">
        <span className="settings-label">{t("Diagnostics")}</span>
        <pre className="settings-diagnostics mono selectable">{text}</pre>
        <div>
          <Button look="outline" onClick={() => copy(text)}>
            <Clipboard size={16} aria-hidden="true" />
            <span aria-live="polite">{copied ? t("Copied") : t("Copy for a ticket")}</span>
          </Button>
        </div>
      </div>
    </>
  );
}
