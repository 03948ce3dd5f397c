import type { ReactNode } from "react";
import "./blocks.css";

export type Tone = "success" | "warning" | "destructive" | "info" | "muted" | "primary";

export function StatusTag({ tone, pulsing, children }: { tone: Tone; pulsing?: boolean; children: ReactNode }) {
  return (
    <span className={`status-tag tone-${tone}`}>
      <span className={`status-dot${pulsing ? " pulse" : ""}`} aria-hidden="true" />
      <span className="status-text">{children}</span>
    </span>
  );
}
