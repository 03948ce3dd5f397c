import type { HostBridge } from "../host";
import type { CommandName, Commands, EventName, Events } from "./commands";

// The typed face of the host's bridge object. Failures arrive as rejected promises carrying
// the command's failure text.
export interface Bridge {
  invoke<C extends CommandName>(
    command: C,
    ...args: keyof Commands[C]["args"] extends never ? [] : [Commands[C]["args"]]
  ): Promise<Commands[C]["answer"]>;
  listen<E extends EventName>(event: E, handler: (payload: Events[E]) => void): Promise<() => void>;
  minimize(): Promise<void>;
  close(): Promise<void>;
  // Hides the window until the game the launcher watches has ended.
  hideWhileGameRuns(): Promise<void>;
  openUrl(url: string): Promise<void>;
  pickFolder(title: string): Promise<string | null>;
}

export function createBridge(host: HostBridge): Bridge {
  return {
    invoke: (command, ...args) =>
      host.invoke(command, args[0] ?? {}) as Promise<never>,
    listen: (event, handler) => host.listen(event, (delivery) => handler(delivery.payload as never)),
    minimize: () => host.window.minimize(),
    close: () => host.window.close(),
    hideWhileGameRuns: () => host.window.hideWhileGameRuns(),
    openUrl: (url) => host.openUrl(url),
    pickFolder: (title) => host.pickFolder({ directory: true, title }),
  };
}
