import type { ReactNode } from "react";
import "./blocks.css";

export function SectionHeader({ eyebrow, title, actions }: { eyebrow: string; title: string; actions?: ReactNode }) {
  return (
    <header className="section-header">
      <div>
        <div className="section-eyebrow">{eyebrow}</div>
        <h1 className="section-title">{title}</h1>
      </div>
      {actions && <div className="section-actions">{actions}</div>}
    </header>
  );
}
