import type { CSSProperties } from "react";
import "./blocks.css";

// Stands in wherever data has not arrived yet.
export function Placeholder({ width, height, className }: { width?: CSSProperties["width"]; height?: CSSProperties["height"]; className?: string }) {
  return <span className={`placeholder${className ? ` ${className}` : ""}`} style={{ width, height }} aria-hidden="true" />;
}
