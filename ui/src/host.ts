// The bridge object the launcher's window injects before the page's scripts run.
export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void>;
  window: {
    minimize(): Promise<void>;
    close(): Promise<void>;
    startDragging(): Promise<void>;
    toggleMaximize(): Promise<void>;
    hideWhileGameRuns(): Promise<void>;
  };
  // The system the launcher runs on; a host that names none is the Windows one.
  system?: "windows" | "linux";
  openUrl(url: string): Promise<void>;
  pickFolder(options: { directory: true; title: string }): Promise<string | null>;
}

declare global {
  interface Window {
    __FERNHAULERS__?: HostBridge;
  }
}

// Checked once when the script starts: the page is either hosted for its whole life or not.
export const host: HostBridge | undefined = window.__FERNHAULERS__;
