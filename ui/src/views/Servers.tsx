import Check from "lucide-react/icons/check";
import ChevronDown from "lucide-react/icons/chevron-down";
import MapIcon from "lucide-react/icons/map";
import Search from "lucide-react/icons/search";
import ServerOff from "lucide-react/icons/server-off";
import { useState } from "react";
import { Button } from "../blocks/Button";
import { Placeholder } from "../blocks/Placeholder";
import { PopupListbox } from "../blocks/PopupListbox";
import { SectionHeader } from "../blocks/SectionHeader";
import { StatusTag } from "../blocks/StatusTag";
import type { Server } from "../client/types";
import { formatCount } from "../format";
import { links } from "../links";
import { useTexts } from "../texts/TextContext";
import { EmptyCard } from "./EmptyCard";
import { FillBar } from "./FillBar";
import { LoadFailed } from "./LoadFailed";
import { useWholeRows } from "./useWholeRows";
import { detailsServer, serverOrders, serverTotals, visibleServers, type ServerOrder } from "./serverRules";
import type { ViewProps } from "./viewProps";
import "./views.css";
import "./Servers.css";

const orderLabels: Record<ServerOrder, string> = {
  recommended: "Recommended",
  players: "Most players",
  ping: "Lowest ping",
};

const pingText = (server: Server) => (server.pingMs == null ? "—" : `${server.pingMs} ms`);

function SpeedSign({ label, limit }: { label: string; limit: number }) {
  const text = `${label}: ${limit} km/h`;
  return (
    <span className="speed-sign" role="img" aria-label={text} data-tip={text} tabIndex={0}>
      {limit}
    </span>
  );
}

function ServerRow({
  server,
  highlighted,
  selected,
  onPick,
}: {
  server: Server;
  highlighted: boolean;
  selected: boolean;
  onPick(): void;
}) {
  const { t, language } = useTexts();
  return (
    <li>
      <button
        type="button"
        className={`server-row${highlighted ? " highlighted" : ""}`}
        aria-pressed={highlighted}
        onClick={onPick}
      >
        <span className="server-country mono">{server.country}</span>
        <span className="server-row-main">
          <span className="server-row-name">
            <span className={`status-dot-plain${server.online ? " online" : ""}`} aria-hidden="true" />
            <span className="clamp-1">{server.name}</span>
            {selected && <Check size={14} className="server-selected" aria-label={t("Selected")} role="img" />}
          </span>
          <span className="server-row-facts clamp-1">
            {server.collisions ? t("Collisions") : t("No collisions")} ·{" "}
            {server.syncedWeather ? t("Synced weather") : t("Own weather")} · {t(server.map)}
          </span>
          <FillBar server={server} height={2} />
        </span>
        <span className="server-row-figures mono">
          <span className="server-row-count">
            {server.online
              ? `${formatCount(language, server.players)}/${formatCount(language, server.slots)}`
              : server.planned
                ? t("Coming soon")
                : t("Offline")}
          </span>
          {server.online && (
            <span className="server-row-ping dim" aria-label={`${t("Ping")}: ${pingText(server)}`}>
              {pingText(server)}
            </span>
          )}
        </span>
      </button>
    </li>
  );
}

function ServerDetails({
  server,
  selected,
  onPlayHere,
  onMap,
}: {
  server: Server;
  selected: boolean;
  onPlayHere(): void;
  onMap(): void;
}) {
  const { t, language } = useTexts();
  const limits = server.speedLimit;
  return (
    <section className="panel server-details rise-2" aria-label={server.name}>
      <div className="server-details-scroll">
        <div className="server-details-picture" aria-hidden="true" />
        <div className="server-details-body">
          <div className="server-details-top">
            <span className="eyebrow">{server.game === "ets2" ? "Euro Truck Simulator 2" : "American Truck Simulator"}</span>
            {server.online ? (
              <StatusTag tone="success">{t("Online")}</StatusTag>
            ) : (
              <StatusTag tone="muted">{server.planned ? t("Coming soon") : t("Offline")}</StatusTag>
            )}
          </div>
          <h2 className="server-details-name">{server.name}</h2>
          <div className="server-details-count">
            <span className="server-details-players mono">{server.online ? formatCount(language, server.players) : "—"}</span>
            <span className="server-details-count-lines">
              <span>{t("drivers on the road")}</span>
              <span className="dim">
                {t("Capacity")}: {formatCount(language, server.slots)}
              </span>
            </span>
          </div>
          <FillBar server={server} height={4} className="server-details-fill" />
          <div className="facts">
            <div>
              <span className="eyebrow">{t("Location")}</span>
              <span className="fact-value">
                {server.location} <span className="dim mono">{server.country}</span>
              </span>
            </div>
            <div>
              <span className="eyebrow">{t("Map")}</span>
              <span className="fact-value">{t(server.map)}</span>
            </div>
            <div>
              <span className="eyebrow">{t("Collisions")}</span>
              <span className="fact-value">{server.collisions ? t("On") : t("Off")}</span>
            </div>
            <div>
              <span className="eyebrow">{t("Weather")}</span>
              {server.syncedWeather ? (
                <span
                  className="fact-value"
                  tabIndex={0}
                  data-tip={t("Everybody has the same weather; you can turn it off for yourself.")}
                >
                  {t("Synced")} <span className="dim">· {t("optional")}</span>
                </span>
              ) : (
                <span className="fact-value">{t("Each player’s own")}</span>
              )}
            </div>
            <div>
              <span className="eyebrow">{t("Speed limits")}</span>
              <span className="fact-value speed-signs">
                {limits?.city != null && <SpeedSign label={t("In towns")} limit={limits.city} />}
                {limits?.road != null && <SpeedSign label={t("Outside towns")} limit={limits.road} />}
                {limits?.city == null && limits?.road == null && <span className="dim">{t("The game’s own")}</span>}
              </span>
            </div>
            <div>
              <span className="eyebrow">{t("Ping")}</span>
              <span className="fact-value mono">{pingText(server)}</span>
            </div>
            <div>
              <span className="eyebrow">{t("Player capacity")}</span>
              <span className="fact-value mono">{formatCount(language, server.slots)}</span>
            </div>
            <div>
              <span className="eyebrow">{t("Status")}</span>
              <span className={`fact-value ${server.online ? "server-online" : "dim"}`}>
                {server.online ? t("Online") : t("Offline")}
              </span>
            </div>
          </div>
        </div>
      </div>
      {/* Outside the scrolling part, so the choice stays in view however small the window. The
          button stays the same element once chosen, so the keyboard's focus stays on it. */}
      <div className="server-details-actions">
        {selected ? (
          <Button look="outline" aria-disabled="true">
            <Check size={16} aria-hidden="true" />
            {t("Selected for Play")}
          </Button>
        ) : (
          <Button look="primary" disabled={server.planned} onClick={onPlayHere}>
            {t("Select for Play")}
          </Button>
        )}
        <Button look="ghost" onClick={onMap}>
          <MapIcon size={16} aria-hidden="true" />
          {t("Live map")}
        </Button>
      </div>
    </section>
  );
}

export function Servers({ client, page, settings, actions }: ViewProps) {
  const { t, language } = useTexts();
  const [search, setSearch] = useState("");
  const [order, setOrder] = useState<ServerOrder>("recommended");
  const [highlighted, setHighlighted] = useState<string | null>(settings.server);
  const all = page.servers;
  const visible = all ? visibleServers(all, search, order, language) : [];
  const shown = all ? detailsServer(all, visible, highlighted) : null;
  const totals = serverTotals(all ?? []);
  const openMap = () => void client.openExternal(links.map);
  const rows = useWholeRows<HTMLDivElement, HTMLUListElement>(visible.map((server) => server.id).join(" "));
  const header = <SectionHeader eyebrow={t("Live")} title={t("Servers")} />;

  const failure = page.failures.servers;
  if ((all && all.length === 0) || (!all && failure)) {
    return (
      <div className="view-page">
        {header}
        {all ? (
          <EmptyCard icon={ServerOff} title={t("No servers open")} line={t("Servers from the website show here.")} />
        ) : (
          <LoadFailed failure={failure!} onRetry={actions.retry} />
        )}
      </div>
    );
  }

  return (
    <div className="view-page servers-view">
      {header}
      <div className="servers-layout">
        <section className="servers-column rise-1" aria-label={t("Servers")}>
          <div className="servers-tools">
            <label className="servers-search">
              <Search size={15} aria-hidden="true" />
              <input
                type="search"
                value={search}
                placeholder={t("Search servers")}
                aria-label={t("Search servers")}
                onChange={(event) => setSearch(event.target.value)}
              />
            </label>
            <PopupListbox
              label={t("Order")}
              options={serverOrders}
              value={order}
              keyOf={(value) => value}
              onPick={(value) => setOrder(value as ServerOrder)}
              renderOption={(value) => t(orderLabels[value])}
              placement="below"
              className="servers-order"
              buttonClassName="servers-order-button"
              listClassName="servers-order-list"
            >
              <span className="clamp-1">{t(orderLabels[order])}</span>
              <ChevronDown size={15} aria-hidden="true" />
            </PopupListbox>
          </div>
          <div className="rows-room" ref={rows.holder}>
            <ul className="servers-list" ref={rows.list}>
              {all
                ? visible.map((server) => (
                    <ServerRow
                      key={server.id}
                      server={server}
                      highlighted={server.id === shown?.id}
                      selected={server.id === settings.server}
                      onPick={() => setHighlighted(server.id)}
                    />
                  ))
                : [0, 1, 2].map((index) => (
                    <li key={index}>
                      <Placeholder height={66} />
                    </li>
                  ))}
            </ul>
          </div>
          <div className="servers-bar">
            <span>
              <span className="mono">{formatCount(language, totals.players)}</span> {t("drivers on")}{" "}
              <span className="mono">
                {totals.online}/{totals.open}
              </span>{" "}
              {t("servers")}
            </span>
            <button type="button" className="view-link" onClick={openMap}>
              <MapIcon size={14} aria-hidden="true" />
              {t("Live map")}
            </button>
          </div>
        </section>
        {shown ? (
          <ServerDetails
            key={shown.id}
            server={shown}
            selected={shown.id === settings.server}
            onPlayHere={() => actions.save({ ...settings, server: shown.id })}
            onMap={openMap}
          />
        ) : (
          <div className="panel server-details">
            <Placeholder height="100%" />
          </div>
        )}
      </div>
    </div>
  );
}
