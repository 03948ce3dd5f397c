import type { Server } from "../client/types";
import { fillPercent } from "./serverRules";

export function FillBar({ server, height, className }: { server: Server; height: 2 | 4; className?: string }) {
  return (
    <span className={`fill-bar${className ? ` ${className}` : ""}`} style={{ height }} aria-hidden="true">
      <span className="fill-bar-fill" style={{ width: `${fillPercent(server)}%` }} />
    </span>
  );
}
