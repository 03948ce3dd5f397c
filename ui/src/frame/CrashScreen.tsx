import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "../blocks/Button";
import { reportViewError } from "../client/errorLog";
import "./CrashScreen.css";

interface Props {
  onOpenLogs(): Promise<void>;
  children: ReactNode;
}

// Catches rendering failures anywhere below it and replaces the page with a card. Its texts
// stay English: the text machinery itself may be what failed.
export class CrashScreen extends Component<Props, { error: Error | null }> {
  state = { error: null as Error | null };

  static getDerivedStateFromError(error: unknown) {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    reportViewError(error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="crash-screen">
        <div className="crash-card rise" role="alert">
          <h1>Something went wrong in the launcher</h1>
          <p>
            It has been written to the logs (launcher-ui.log). Reload the launcher; if it happens again, send that file to
            the team.
          </p>
          <pre className="mono selectable">{error.message}</pre>
          <div className="crash-actions">
            <Button look="primary" onClick={() => window.location.reload()}>
              Reload
            </Button>
            <Button onClick={() => void this.props.onOpenLogs().catch(() => {})}>Open the logs</Button>
          </div>
        </div>
      </div>
    );
  }
}
