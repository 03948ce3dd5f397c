import type { GameEvent, Language } from "../bridge/wire";

export interface EventGroup {
  heading: string;
  events: GameEvent[];
}

export function monthHeading(language: Language, date: string): string {
  return new Intl.DateTimeFormat(language, { month: "long", year: "numeric" }).format(new Date(date));
}

// Groups by month and year of departure in the order the months first appear; the feed's
// order holds inside each group.
export function groupEvents(language: Language, events: GameEvent[]): EventGroup[] {
  const groups = new Map<string, GameEvent[]>();
  for (const event of events) {
    const heading = monthHeading(language, event.departsAt);
    const group = groups.get(heading);
    if (group) group.push(event);
    else groups.set(heading, [event]);
  }
  return [...groups].map(([heading, grouped]) => ({ heading, events: grouped }));
}

export function selectedEvent(events: GameEvent[], selected: string | null): GameEvent | null {
  return events.find((event) => event.id === selected) ?? events[0] ?? null;
}
