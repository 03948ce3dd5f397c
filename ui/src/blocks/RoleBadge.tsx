import type { Role } from "../bridge/wire";
import "./blocks.css";

export function RoleBadge({ role }: { role: Role }) {
  const color = /^#[0-9a-fA-F]{6}$/.test(role.color) ? role.color : "#969491";
  return (
    <span className="role-badge" style={{ color, borderColor: `${color}66` }}>
      {role.name}
    </span>
  );
}
