import type { LucideIcon } from "lucide-react";

export function EmptyCard({ icon: Icon, title, line }: { icon: LucideIcon; title: string; line: string }) {
  return (
    <div className="empty-card">
      <span className="empty-icon" aria-hidden="true">
        <Icon size={20} />
      </span>
      <div className="empty-title">{title}</div>
      <div className="empty-line">{line}</div>
    </div>
  );
}
