import { describe, expect, it } from "vitest";
import type { NewsItem } from "../bridge/wire";
import { translator } from "../texts/texts";
import { kindLabel, newsColumns } from "./newsRules";

describe("kind labels", () => {
  it.each([
    [{ kind: "changelog", version: "0.1.1" }, "en", "Changelog 0.1.1"],
    [{ kind: "changelog", version: "0.1.1" }, "tr", "Sürüm notları 0.1.1"],
    [{ kind: "changelog", version: null }, "en", "Changelog"],
    [{ kind: "announcement" }, "tr", "Duyuru"],
    [{ kind: "news" }, "en", "News"],
    [{ kind: "something-new" }, "tr", "Haberler"],
  ] as const)("%j in %s reads %s", (post, language, expected) => {
    expect(kindLabel(translator(language), post as Pick<NewsItem, "kind" | "version">)).toBe(expected);
  });
});

it("features the first post and splits the rest by kind", () => {
  const post = (id: string, kind: NewsItem["kind"]): NewsItem => ({
    id, kind, title: id, summary: "", publishedAt: "2026-01-01T00:00:00Z", url: "", image: null,
  });
  const columns = newsColumns([post("c1", "changelog"), post("n1", "news"), post("a1", "announcement"), post("n2", "news")]);
  expect(columns.featured?.id).toBe("c1");
  expect(columns.news.map((p) => p.id)).toEqual(["n1", "n2"]);
  expect(columns.side.map((p) => p.id)).toEqual(["a1"]);
  expect(newsColumns([])).toEqual({ featured: null, news: [], side: [] });
});
