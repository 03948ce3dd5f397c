import ChevronUp from "lucide-react/icons/chevron-up";
import { Placeholder } from "../blocks/Placeholder";
import { PopupListbox } from "../blocks/PopupListbox";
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
  const count = (server: Server) => `${formatCount(language, server.players)}/${formatCount(language, server.slots)}`;
  const choices = (servers ?? []).filter((server) => !server.planned);

  return (
    <PopupListbox
      label={t("Server")}
      options={choices}
      value={playServer?.id ?? null}
      keyOf={(server) => server.id}
      onPick={onChoose}
      placement="above"
      className="server-picker"
      buttonClassName="picker-button"
      listClassName="picker-list"
      renderOption={(server) => (
        <>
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
        </>
      )}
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
      <ChevronUp size={16} className="picker-chevron" aria-hidden="true" />
    </PopupListbox>
  );
}
