import type { ComponentType } from "react";
import { Settings } from "../settings/Settings";
import { Events } from "../views/Events";
import { Home } from "../views/Home";
import { News } from "../views/News";
import { Servers } from "../views/Servers";
import type { ViewId } from "../views/viewList";
import type { ViewProps } from "../views/viewProps";
import { Vtc } from "../views/Vtc";
import "./ViewArea.css";

const components: Record<ViewId, ComponentType<ViewProps>> = {
  home: Home,
  servers: Servers,
  events: Events,
  news: News,
  companies: Vtc,
  settings: Settings,
};

// The frame re-creates this whenever the view changes, so every view starts afresh.
export function ViewArea({ view, ...props }: ViewProps & { view: ViewId }) {
  const View = components[view];
  return (
    <div className="view view-host rise" data-view={view}>
      <View {...props} />
    </div>
  );
}
