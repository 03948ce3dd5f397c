import { describe, expect, it } from "vitest";
import type { GameEvent } from "../bridge/wire";
import { groupEvents, selectedEvent } from "./eventRules";

function event(id: string, departsAt: string): GameEvent {
  return {
    id, kind: "convoy", title: id, summary: "", meetupAt: departsAt, departsAt, from: "A", to: "B",
    server: "Europe #1", organiser: "X", going: 0, image: null, url: "",
  };
}

describe("event grouping", () => {
  const feed = [
    event("feb-1", "2027-02-10T18:00:00"),
    event("jan-1", "2027-01-05T18:00:00"),
    event("feb-2", "2027-02-01T18:00:00"),
    event("jan-next-year", "2028-01-05T18:00:00"),
  ];

  it("keeps the order of first appearance and the feed's order inside a month", () => {
    const groups = groupEvents("en", feed);
    expect(groups.map((g) => g.heading)).toEqual(["February 2027", "January 2027", "January 2028"]);
    expect(groups[0]!.events.map((e) => e.id)).toEqual(["feb-1", "feb-2"]);
  });

  it("names the months in the current language", () => {
    expect(groupEvents("tr", feed).map((g) => g.heading)).toEqual(["Şubat 2027", "Ocak 2027", "Ocak 2028"]);
  });

  it("shows the first event until one is selected", () => {
    expect(selectedEvent(feed, null)?.id).toBe("feb-1");
    expect(selectedEvent(feed, "jan-1")?.id).toBe("jan-1");
    expect(selectedEvent([], null)).toBeNull();
  });
});
