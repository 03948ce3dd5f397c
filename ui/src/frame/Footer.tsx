import { useEffect, useState } from "react";
import { formatTime } from "../format";
import { siteHost } from "../links";
import { connectedTo } from "../texts/texts";
import { useTexts } from "../texts/TextContext";
import type { Connection } from "../views/viewProps";
import "./Footer.css";

export const clockMs = 15_000;

const connectionLines = { checking: "Connecting…", failed: "No connection" } as const;

export function Footer({
  connection,
  version,
  onWebsite,
  onSupport,
}: {
  connection: Connection;
  version: string;
  onWebsite(): void;
  onSupport(): void;
}) {
  const { t, language } = useTexts();
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), clockMs);
    return () => clearInterval(timer);
  }, []);
  return (
    <footer className="footer">
      <span className={`footer-dot ${connection}`} aria-hidden="true" />
      <span role="status">
        {connection === "connected" ? connectedTo(language, siteHost) : t(connectionLines[connection])}
      </span>
      <span className="footer-divider" aria-hidden="true" />
      <span className="mono">v{version}</span>
      <span className="footer-divider" aria-hidden="true" />
      <span className="mono">{formatTime(now)}</span>
      <span className="footer-links">
        <button type="button" onClick={onWebsite}>
          {t("Website")}
        </button>
        <button type="button" onClick={onSupport}>
          {t("Support")}
        </button>
      </span>
    </footer>
  );
}
