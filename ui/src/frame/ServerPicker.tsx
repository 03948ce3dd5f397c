import ChevronUp from "lucide-react/icons/chevron-up";
import { useEffect, useRef, useState } from "react";
import { Placeholder } from "../blocks/Placeholder";
import type { Server } from "../client/types";
import { formatCount } from "../format";
import { useTexts } from "../texts/TextContext";

export function ServerPicker({
  servers,
  failed,
  playServer,
  onChoose,
}: {
  servers: Server[] | null;
  // The list could not be loaded (and none is known from before).
  failed: boolean;
  playServer: Server | null;
  onChoose(id: string): void;
}) {
  const { t, language } = useTexts();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const outside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    document.addEventListener("pointerdown", outside);
    document.addEventListener("keydown", escape);
    return () => {
      document.removeEventListener("pointerdown", outside);
      document.removeEventListener("keydown", escape);
    };
  }, [open]);

  const count = (server: Server) => `${formatCount(language, server.players)}/${formatCount(language, server.slots)}`;
  const choices = (servers ?? []).filter((server) => !server.planned);

  return (
    <div className="server-picker" ref={root}>
      <button
        type="button"
        className="picker-button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <span className="eyebrow">{t("Server")}</span>
        {playServer ? (
          <span className="picker-current">
            <span className={`server-dot${playServer.online ? " online" : ""}`} />
            <span className="picker-name">{playServer.name}</span>
            <span className="picker-count mono">{playServer.online ? count(playServer) : t("Offline")}</span>
          </span>
        ) : servers || failed ? (
          <span className="picker-current dim">{servers ? t("No servers open") : "—"}</span>
        ) : (
          <Placeholder width="70%" height={14} />
        )}
        <ChevronUp size={16} className={`picker-chevron${open ? " open" : ""}`} />
      </button>
      {open && (
        <ul className="picker-list rise" role="listbox" aria-label={t("Choose a server")}>
          {choices.map((server) => (
            <li
              key={server.id}
              role="option"
              aria-selected={server.id === playServer?.id}
              tabIndex={0}
              className={server.id === playServer?.id ? "current" : undefined}
              onClick={() => {
                onChoose(server.id);
                setOpen(false);
              }}
              onKeyDown={(event) => {
                if (event.key === "Enter" || event.key === " ") {
                  event.preventDefault();
                  onChoose(server.id);
                  setOpen(false);
                }
              }}
            >
              <span className={`server-dot${server.online ? " online" : ""}`} />
              <span className="picker-row-main">
                <span className="picker-name">{server.name}</span>
                <span className="picker-row-line">
                  {server.location} · {server.online ? t("Online") : t("Offline")}
                </span>
              </span>
              {server.online && (
                <span className="picker-row-figures mono">
                  <span>{count(server)}</span>
                  <span className="dim">{server.pingMs == null ? "—" : `${server.pingMs} ms`}</span>
                </span>
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
