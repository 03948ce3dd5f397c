import type { ReactNode } from "react";

export function PanelHeading({ title, description, control }: { title: string; description: string; control?: ReactNode }) {
  return (
    <div className="settings-heading">
      <div>
        <h2 className="settings-heading-title">{title}</h2>
        <p className="settings-heading-text">{description}</p>
      </div>
      {control}
    </div>
  );
}

export function Facts({ children }: { children: ReactNode }) {
  return <dl className="settings-facts">{children}</dl>;
}

export function Fact({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div>
      <dt className="eyebrow">{label}</dt>
      <dd className="settings-fact-value">{children}</dd>
    </div>
  );
}
