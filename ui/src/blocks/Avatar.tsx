import type { Account, Language } from "../bridge/wire";
import { upperCase } from "../format";
import { useTexts } from "../texts/TextContext";
import "./blocks.css";

export function initials(name: string, language: Language): string {
  return name
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => upperCase(language, [...word][0]!))
    .join("");
}

export function Avatar({ account, size }: { account: Pick<Account, "name" | "avatar">; size: 20 | 32 | 56 }) {
  const { language } = useTexts();
  const style = { width: size, height: size, fontSize: Math.round(size * 0.4) };
  if (account.avatar) return <img className="avatar" src={account.avatar} alt="" style={style} />;
  return (
    <span className="avatar avatar-initials" style={style} aria-hidden="true">
      {initials(account.name, language)}
    </span>
  );
}
