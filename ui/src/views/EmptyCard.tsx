import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

export function EmptyCard({
  icon: Icon,
  title,
  line,
  compact = false,
  children,
}: {
  icon: LucideIcon;
  title: string;
  line?: string;
  compact?: boolean;
  children?: ReactNode;
}) {
  return (
    <div className={`empty-card${compact ? " compact" : ""}`}>
      <span className="empty-icon" aria-hidden="true">
        <Icon size={20} />
      </span>
      <div className="empty-text">
        <div className="empty-title">{title}</div>
        {line && <div className="empty-line">{line}</div>}
        {children && <div className="empty-actions">{children}</div>}
      </div>
    </div>
  );
}
