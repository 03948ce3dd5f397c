import type { NewsItem } from "../bridge/wire";
import type { Translate } from "../texts/texts";

export function kindLabel(t: Translate, post: Pick<NewsItem, "kind" | "version">): string {
  if (post.kind === "changelog") return post.version ? `${t("Changelog")} ${post.version}` : t("Changelog");
  if (post.kind === "announcement") return t("Announcement");
  return t("News");
}

export interface NewsColumns {
  featured: NewsItem | null;
  news: NewsItem[];
  side: NewsItem[];
}

// The newest post of any kind is featured; the rest split into news and everything else.
export function newsColumns(posts: NewsItem[]): NewsColumns {
  const [featured = null, ...rest] = posts;
  return {
    featured,
    news: rest.filter((post) => post.kind === "news"),
    side: rest.filter((post) => post.kind !== "news"),
  };
}
