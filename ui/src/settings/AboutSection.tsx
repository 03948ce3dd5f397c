import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import { Button } from "../blocks/Button";
import { StatusTag } from "../blocks/StatusTag";
import { links } from "../links";
import { useTexts } from "../texts/TextContext";
import type { ViewProps } from "../views/viewProps";
import { Fact, Facts, PanelHeading } from "./SettingsParts";

export function AboutSection({ client }: ViewProps) {
  const { t } = useTexts();
  const open = (url: string) => void client.openExternal(url);
  const paragraph = t("");
  return (
    <>
      <PanelHeading title={t("About")} description={t("The Fernhaulers launcher.")} />
      <Facts>
        <Fact label={t("Launcher")}>
          <span className="mono">v{client.version}</span>
        </Fact>
        <Fact label={t("Updates")}>
          <StatusTag tone="success">{t("Signed and checked")}</StatusTag>
        </Fact>
      </Facts>
      {paragraph && <p className="settings-hint">{paragraph}</p>}
      <div className="settings-buttons">
        <Button look="outline" onClick={() => open(links.home)}>
          {t("Website")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </Button>
        <Button look="outline" onClick={() => open(links.changelog)}>
          {t("Changelog")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </Button>
      </div>
    </>
  );
}
