import type { LauncherClient, Server, Settings } from "../client/types";
import type { PageActions, PageState } from "../frame/usePageState";

// What every content view receives from the frame; the frame renders views only once the
// settings have arrived.
export interface ViewProps {
  client: LauncherClient;
  page: PageState;
  settings: Settings;
  actions: PageActions;
}

export function playServerOf(page: PageState, settings: Settings): Server | null {
  return page.servers?.find((server) => server.id === settings.server) ?? null;
}
