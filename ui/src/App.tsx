import type { LauncherClient } from "./client/types";
import { CrashScreen } from "./frame/CrashScreen";
import { Frame } from "./frame/Frame";

export function App({ client }: { client: LauncherClient }) {
  return (
    <CrashScreen onOpenLogs={() => client.openLogs()}>
      <Frame client={client} />
    </CrashScreen>
  );
}
