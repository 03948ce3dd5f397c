import { createBridge } from "../bridge/bridge";
import { host } from "../host";
import { setErrorSink } from "./errorLog";
import { HostedClient } from "./hostedClient";
import { PreviewClient } from "./previewClient";
import type { LauncherClient } from "./types";

// Chosen once, by the hosting test: inside the launcher every member goes over the bridge and
// the page's errors land in the launcher's UI log.
export function createClient(): LauncherClient {
  if (!host) return new PreviewClient();
  const bridge = createBridge(host);
  setErrorSink((message) => {
    bridge.invoke("log_ui_error", { message }).catch(() => {});
  });
  return new HostedClient(bridge);
}
