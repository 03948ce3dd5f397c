import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import CalendarDays from "lucide-react/icons/calendar-days";
import MapPin from "lucide-react/icons/map-pin";
import Users from "lucide-react/icons/users";
import { useState } from "react";
import { Button } from "../blocks/Button";
import { Placeholder } from "../blocks/Placeholder";
import { SectionHeader } from "../blocks/SectionHeader";
import type { GameEvent } from "../bridge/wire";
import { formatCount, formatDay, formatTime } from "../format";
import { links } from "../links";
import { useTexts } from "../texts/TextContext";
import { EmptyCard } from "./EmptyCard";
import { LoadFailed } from "./LoadFailed";
import { groupEvents, selectedEvent } from "./eventRules";
import type { ViewProps } from "./viewProps";
import "./views.css";
import "./Events.css";

function EventDetails({ event, onView }: { event: GameEvent; onView(): void }) {
  const { t, language } = useTexts();
  return (
    <section className="panel event-details rise-2" aria-label={event.title}>
      <div className="event-picture">
        {event.image && <img src={event.image} alt="" />}
        <div className="event-picture-fade" aria-hidden="true" />
        <span className="event-badge">{event.kind === "convoy" ? t("Convoy") : t("Event")}</span>
        <span className="event-departs">
          <span className="eyebrow">{t("Departs")}</span>
          <span className="mono">{formatDay(language, event.departsAt)}</span>
        </span>
      </div>
      <div className="event-details-body">
        <h2 className="event-title">{event.title}</h2>
        <p className="event-route">
          <MapPin size={14} aria-hidden="true" />
          <span>
            {event.from} → {event.to} · {t("Hosted by")} {event.organiser}
          </span>
        </p>
        <p className="event-summary selectable">{event.summary}</p>
        <div className="facts">
          <div>
            <span className="eyebrow">{t("Meetup")}</span>
            <span className="fact-value mono">{formatTime(event.meetupAt)}</span>
          </div>
          <div>
            <span className="eyebrow">{t("Departs")}</span>
            <span className="fact-value mono">{formatTime(event.departsAt)}</span>
          </div>
          <div>
            <span className="eyebrow">{t("Server")}</span>
            <span className="fact-value">{event.server}</span>
          </div>
          <div>
            <span className="eyebrow">{t("Going")}</span>
            <span className="fact-value event-going">
              <Users size={14} aria-hidden="true" />
              {formatCount(language, event.going)}
            </span>
          </div>
        </div>
        <div>
          <Button look="primary" onClick={onView}>
            {t("View event")}
            <ArrowUpRight size={16} aria-hidden="true" />
          </Button>
        </div>
      </div>
    </section>
  );
}

export function Events({ client, page, actions }: ViewProps) {
  const { t, language } = useTexts();
  const [selected, setSelected] = useState<string | null>(null);
  const events = page.events;
  const shown = events ? selectedEvent(events, selected) : null;
  const header = (
    <SectionHeader
      eyebrow={t("Community")}
      title={t("Events")}
      actions={
        <Button look="ghost" onClick={() => void client.openExternal(links.events)}>
          {t("All events on the website")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </Button>
      }
    />
  );

  if (!events && page.failures.events) {
    return (
      <div className="view-page">
        {header}
        <LoadFailed failure={page.failures.events} onRetry={actions.retry} />
      </div>
    );
  }

  if (events && events.length === 0) {
    return (
      <div className="view-page">
        {header}
        <EmptyCard
          icon={CalendarDays}
          title={t("No events planned")}
          line={t("Convoys and events from the website show here. Plan one on the website and it appears here.")}
        />
      </div>
    );
  }

  return (
    <div className="view-page events-view">
      {header}
      <div className="events-layout">
        <div className="events-list rise-1">
          {events
            ? groupEvents(language, events).map((group) => (
                <section key={group.heading} aria-label={group.heading}>
                  <h2 className="events-month">{group.heading}</h2>
                  <ul>
                    {group.events.map((event) => {
                      const isShown = event.id === shown?.id;
                      const departs = new Date(event.departsAt);
                      return (
                        <li key={event.id}>
                          <button
                            type="button"
                            className={`event-row${isShown ? " selected" : ""}`}
                            aria-pressed={isShown}
                            onClick={() => setSelected(event.id)}
                          >
                            <span className="event-date">
                              <span className="event-day mono">{departs.getDate()}</span>
                              <span className="event-weekday">
                                {new Intl.DateTimeFormat(language, { weekday: "short" }).format(departs)}
                              </span>
                            </span>
                            <span className="event-row-main">
                              <span className="event-row-title clamp-1">{event.title}</span>
                              <span className="event-row-line clamp-1">
                                <span className="mono">{formatTime(event.departsAt)}</span> · {event.from} → {event.to}
                              </span>
                            </span>
                            <span className="event-row-going">
                              <span className="mono">{formatCount(language, event.going)}</span> {t("going")}
                            </span>
                          </button>
                        </li>
                      );
                    })}
                  </ul>
                </section>
              ))
            : [0, 1, 2, 3].map((index) => <Placeholder key={index} height={56} className="events-placeholder" />)}
        </div>
        {shown ? (
          <EventDetails key={shown.id} event={shown} onView={() => void client.openExternal(shown.url)} />
        ) : (
          <div className="panel event-details">
            <Placeholder height="100%" />
          </div>
        )}
      </div>
    </div>
  );
}
