import ArrowRight from "lucide-react/icons/arrow-right";
import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import Copy from "lucide-react/icons/copy";
import Newspaper from "lucide-react/icons/newspaper";
import { Button } from "../blocks/Button";
import { Placeholder } from "../blocks/Placeholder";
import { SectionHeader } from "../blocks/SectionHeader";
import type { NewsItem } from "../bridge/wire";
import { formatDate } from "../format";
import { links } from "../links";
import { useTexts } from "../texts/TextContext";
import { EmptyCard } from "./EmptyCard";
import { LoadFailed } from "./LoadFailed";
import { kindLabel, newsColumns } from "./newsRules";
import { useCopied } from "./useCopied";
import type { ViewProps } from "./viewProps";
import "./views.css";
import "./News.css";

function Meta({ post }: { post: NewsItem }) {
  const { t, language } = useTexts();
  return (
    <span className="news-meta">
      {kindLabel(t, post)} · {formatDate(language, post.publishedAt)}
    </span>
  );
}

export function News({ client, page, actions }: ViewProps) {
  const { t } = useTexts();
  const [copied, copy] = useCopied();
  const open = (url: string) => void client.openExternal(url);
  const header = (
    <SectionHeader
      eyebrow={t("Updates")}
      title={t("News")}
      actions={
        <Button look="ghost" onClick={() => open(links.news)}>
          {t("Open in browser")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </Button>
      }
    />
  );

  if (!page.news && page.failures.news) {
    return (
      <div className="view-page">
        {header}
        <LoadFailed failure={page.failures.news} onRetry={actions.retry} />
      </div>
    );
  }
  if (!page.news) {
    return (
      <div className="view-page">
        {header}
        <div className="news-layout">
          <Placeholder className="news-main" height={250} />
          <Placeholder className="news-side" height={250} />
        </div>
      </div>
    );
  }
  const { featured, news, side } = newsColumns(page.news);
  if (!featured) {
    return (
      <div className="view-page">
        {header}
        <EmptyCard icon={Newspaper} title={t("No news yet")} line={t("News and release notes from the website show here.")} />
      </div>
    );
  }

  return (
    <div className="view-page news-view">
      {header}
      <div className="news-layout">
        <div className="news-main">
          <section className="panel news-featured picture-card rise-1" aria-label={featured.title}>
            {featured.image && <img className="picture-card-image" src={featured.image} alt="" />}
            <div className="picture-card-fade" aria-hidden="true" />
            <div className="news-featured-body">
              <Meta post={featured} />
              <h2 className="news-featured-title">{featured.title}</h2>
              <p className="news-featured-summary clamp-2">{featured.summary}</p>
              <div className="news-featured-actions">
                <Button look="primary" onClick={() => open(featured.url)}>
                  {t("Read on the website")}
                  <ArrowUpRight size={16} aria-hidden="true" />
                </Button>
                <Button look="outline" className="glassy" onClick={() => copy(featured.url)}>
                  <Copy size={15} aria-hidden="true" />
                  <span aria-live="polite">{copied ? t("Copied") : t("Copy link")}</span>
                </Button>
              </div>
            </div>
          </section>
          <ul className="news-rows">
            {news.map((post, index) => (
              <li key={post.id} className="rise" style={{ animationDelay: `${60 + 40 * index}ms` }}>
                <button type="button" className="panel news-row" onClick={() => open(post.url)}>
                  {post.image && <img className="news-row-image" src={post.image} alt="" />}
                  <span className="news-row-text">
                    <Meta post={post} />
                    <span className="news-row-title clamp-1">{post.title}</span>
                    <span className="news-row-summary clamp-1">{post.summary}</span>
                  </span>
                  <ArrowRight size={16} className="news-row-arrow" aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        </div>
        <aside className="panel news-side rise-2" aria-label={t("Releases and announcements")}>
          <div className="news-side-head">
            <span className="news-side-title">{t("Releases and announcements")}</span>
            <button type="button" className="view-link" onClick={() => open(links.changelog)}>
              {t("Changelog")}
            </button>
          </div>
          {side.length === 0 ? (
            <p className="news-side-empty dim">{t("No other releases or announcements yet.")}</p>
          ) : (
            <ul className="news-side-list">
              {side.map((post) => (
                <li key={post.id}>
                  <button type="button" className="news-side-entry" onClick={() => open(post.url)}>
                    <span className={`news-side-dot ${post.kind === "changelog" ? "changelog" : "other"}`} aria-hidden="true" />
                    <span className="news-side-text">
                      <Meta post={post} />
                      <span className="news-side-entry-title">{post.title}</span>
                      <span className="news-row-summary clamp-2">{post.summary}</span>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
          <div className="news-side-foot">
            <span className="dim">{t("Older posts are on the website.")}</span>
            <button type="button" className="view-link" onClick={() => open(links.news)}>
              {t("See all")}
            </button>
          </div>
        </aside>
      </div>
    </div>
  );
}
