import type { ComponentType } from "react";
import type { ViewId } from "../frame/views";
import { Settings } from "../settings/Settings";
import { Events } from "./Events";
import { Home } from "./Home";
import { News } from "./News";
import { Servers } from "./Servers";
import type { ViewProps } from "./viewProps";
import { Vtc } from "./Vtc";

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
