import ArrowRight from "lucide-react/icons/arrow-right";
import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import CalendarDays from "lucide-react/icons/calendar-days";
import Newspaper from "lucide-react/icons/newspaper";
import ServerOff from "lucide-react/icons/server-off";
import { Button } from "../blocks/Button";
import { Placeholder } from "../blocks/Placeholder";
import { StatusTag } from "../blocks/StatusTag";
import type { GameEvent, NewsItem } from "../bridge/wire";
import type { Server } from "../client/types";
import { formatCount, formatDate, formatDay, formatTime } from "../format";
import { useTexts } from "../texts/TextContext";
import { EmptyCard } from "./EmptyCard";
import { FillBar } from "./FillBar";
import { gameFigure, launcherFigure, serverFigure, type Figure } from "./homeRules";
import { LoadFailed } from "./LoadFailed";
import { kindLabel } from "./newsRules";
import { serverTotals } from "./serverRules";
import { playServerOf, type ViewProps } from "./viewProps";
import "./views.css";
import "./Home.css";

function FigureCell({ label, figure }: { label: string; figure: Figure }) {
  return (
    <div className="figure-cell">
      <span className="eyebrow">{label}</span>
      {figure.kind === "placeholder" && <Placeholder width={72} height={20} />}
      {figure.kind === "text" && <span className="figure-text mono">{figure.text}</span>}
      {figure.kind === "tag" && (
        <StatusTag tone={figure.tone}>
          <span className="mono">{figure.text}</span>
        </StatusTag>
      )}
    </div>
  );
}

interface Loaded {
  failure: string | undefined;
  onRetry(): void;
}

function LiveCard({ servers, failure, onRetry, onServers }: { servers: Server[] | null; onServers(): void } & Loaded) {
  const { t, language } = useTexts();
  const totals = serverTotals(servers ?? []);
  return (
    <section className="panel home-live rise-1" aria-label={t("Live")}>
      <div className="home-live-head">
        <span className="live-badge">
          <span className="live-dot pulse" aria-hidden="true" />
          {t("Live")}
        </span>
        <button type="button" className="view-link" onClick={onServers}>
          {t("Servers")}
          <ArrowRight size={14} aria-hidden="true" />
        </button>
      </div>
      {servers && servers.length === 0 ? (
        <EmptyCard icon={ServerOff} title={t("No servers open")} line={t("Servers from the website show here.")} />
      ) : servers ? (
        <>
          <div className="home-live-total">
            <span className="home-live-count mono">{formatCount(language, totals.players)}</span>
            <span className="home-live-lines">
              <span>{t("drivers on the road")}</span>
              <span className="dim">
                {[t("on"), `${totals.online} / ${totals.open}`, t("servers")].filter(Boolean).join(" ")}
              </span>
            </span>
          </div>
          <ul className="home-live-servers">
            {servers.map((server) => (
              <li key={server.id}>
                <span className="home-live-server">
                  <span className={`clamp-1${server.online ? "" : " dim"}`}>{server.name}</span>
                  <span className="mono dim">
                    {server.online
                      ? formatCount(language, server.players)
                      : server.planned
                        ? t("Soon")
                        : t("Offline")}
                  </span>
                </span>
                <FillBar server={server} height={4} />
              </li>
            ))}
          </ul>
        </>
      ) : failure ? (
        <LoadFailed failure={failure} onRetry={onRetry} />
      ) : (
        <Placeholder height={160} />
      )}
    </section>
  );
}

function LatestPost({
  news,
  failure,
  onRetry,
  onOpen,
  onAll,
}: { news: NewsItem[] | null; onOpen(url: string): void; onAll(): void } & Loaded) {
  const { t, language } = useTexts();
  if (!news && failure) {
    return (
      <div className="home-post rise-2">
        <LoadFailed failure={failure} onRetry={onRetry} />
      </div>
    );
  }
  if (!news) return <Placeholder className="home-post rise-2" height={220} />;
  const post = news[0];
  if (!post) {
    return (
      <div className="home-post rise-2">
        <EmptyCard icon={Newspaper} title={t("No news yet")} line={t("News and release notes from the website show here.")} />
      </div>
    );
  }
  return (
    <section className="panel home-post picture-card rise-2" aria-label={t("Latest news")}>
      {post.image && <img className="picture-card-image" src={post.image} alt="" />}
      <div className="picture-card-fade" aria-hidden="true" />
      <span className="home-post-eyebrow">{t("Latest news")}</span>
      <div className="home-post-body">
        <span className="home-post-meta">
          {kindLabel(t, post)} · {formatDate(language, post.publishedAt)}
        </span>
        <h2 className="home-post-title">{post.title}</h2>
        <p className="home-post-summary clamp-1">{post.summary}</p>
        <div className="home-post-actions">
          <Button look="primary" className="button-small" onClick={() => onOpen(post.url)}>
            {t("Read on the website")}
            <ArrowUpRight size={14} aria-hidden="true" />
          </Button>
          <button type="button" className="view-link on-picture" onClick={onAll}>
            {t("All news")}
          </button>
        </div>
      </div>
    </section>
  );
}

function NextEvent({ events, failure, onRetry, onEvents }: { events: GameEvent[] | null; onEvents(): void } & Loaded) {
  const { t, language } = useTexts();
  if (!events && failure) {
    return (
      <div className="home-event home-event-failed rise-3">
        <LoadFailed failure={failure} onRetry={onRetry} compact />
      </div>
    );
  }
  if (!events) return <Placeholder className="home-event rise-3" height={76} />;
  const event = events[0];
  if (!event) {
    return (
      <button type="button" className="panel home-event home-event-empty rise-3" onClick={onEvents}>
        <CalendarDays size={20} aria-hidden="true" className="dim" />
        <span className="home-event-text">
          <span className="home-event-title">{t("No events planned")}</span>
          <span className="dim">{t("Convoys and events from the website show here.")}</span>
        </span>
        <ArrowRight size={16} aria-hidden="true" />
      </button>
    );
  }
  return (
    <button type="button" className="panel home-event rise-3" onClick={onEvents}>
      <span className="home-event-when">
        <span className="eyebrow">{event.kind === "convoy" ? t("Next convoy") : t("Next event")}</span>
        <span className="mono home-event-time">
          {formatDay(language, event.departsAt)} · {formatTime(event.departsAt)}
        </span>
      </span>
      <span className="home-event-divider" aria-hidden="true" />
      <span className="home-event-text">
        <span className="home-event-title clamp-1">{event.title}</span>
        <span className="dim clamp-1">
          {event.from} → {event.to} · {event.server}
        </span>
      </span>
      <ArrowRight size={16} aria-hidden="true" />
    </button>
  );
}

export function Home({ client, page, settings, actions }: ViewProps) {
  const { t, language } = useTexts();
  const playServer = playServerOf(page, settings);
  const open = (url: string) => void client.openExternal(url);
  return (
    <div className="view-page home-view">
      <section className="home-banner rise">
        <div className="home-banner-fade" aria-hidden="true" />
        <div className="home-banner-text">
          <div className="home-banner-line">
            <span className="home-brand">Fernhaulers</span>
            <span className="home-game">Euro Truck Simulator 2 Multiplayer</span>
          </div>
          <h1 className="home-headline">
            Fern Better <span className="home-headline-dim">Together.</span>
          </h1>
        </div>
        <div className="home-figures">
          <FigureCell label={t("ETS2 version")} figure={gameFigure(t, page.game)} />
          <FigureCell
            label="Fernhaulers"
            figure={launcherFigure(t, page.launch, page.game, page.connection === "failed" && !page.servers)}
          />
          <FigureCell
            label={playServer?.name ?? t("Server")}
            figure={serverFigure(t, language, page.servers, playServer, page.failures.servers !== undefined)}
          />
        </div>
      </section>
      <div className="home-grid">
        <LiveCard
          servers={page.servers}
          failure={page.failures.servers}
          onRetry={actions.retry}
          onServers={() => actions.setView("servers")}
        />
        <LatestPost
          news={page.news}
          failure={page.failures.news}
          onRetry={actions.retry}
          onOpen={open}
          onAll={() => actions.setView("news")}
        />
        <NextEvent
          events={page.events}
          failure={page.failures.events}
          onRetry={actions.retry}
          onEvents={() => actions.setView("events")}
        />
      </div>
    </div>
  );
}
