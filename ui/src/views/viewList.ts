import type { LucideIcon } from "lucide-react";
import Building2 from "lucide-react/icons/building-2";
import CalendarDays from "lucide-react/icons/calendar-days";
import House from "lucide-react/icons/house";
import Newspaper from "lucide-react/icons/newspaper";
import Server from "lucide-react/icons/server";
import Settings from "lucide-react/icons/settings";

export type ViewId = "home" | "servers" | "events" | "news" | "companies" | "settings";

// The rail's entries in order; the labels are keys of the text table ("VTC" has no Turkish).
export const views: { id: ViewId; label: string; icon: LucideIcon }[] = [
  { id: "home", label: "Home", icon: House },
  { id: "servers", label: "Servers", icon: Server },
  { id: "events", label: "Events", icon: CalendarDays },
  { id: "news", label: "News", icon: Newspaper },
  { id: "companies", label: "VTC", icon: Building2 },
  { id: "settings", label: "Settings", icon: Settings },
];

export function viewFromFragment(hash: string): ViewId {
  const id = hash.replace(/^#/, "");
  return views.some((view) => view.id === id) ? (id as ViewId) : "home";
}
