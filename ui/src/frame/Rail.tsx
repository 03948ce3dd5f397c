import LogIn from "lucide-react/icons/log-in";
import brandMark from "../assets/brand-mark.svg";
import { Avatar } from "../blocks/Avatar";
import type { Account } from "../bridge/wire";
import { discordHost } from "../links";
import { useTexts } from "../texts/TextContext";
import { views, type ViewId } from "./views";

// Discord's speech-bubble face, drawn small for the rail.
export function DiscordGlyph() {
  return (
    <svg width="18" height="18" viewBox="0 0 24 24" aria-hidden="true" fill="currentColor">
      <path d="M4.5 5.5 9 4l.7 1.6h4.6L15 4l4.5 1.5c1.6 3 2.4 6.3 2.3 10.2-1.6 1.4-3.5 2.4-5.6 3l-1.1-1.9c.8-.3 1.5-.7 2.2-1.2-3.3 1.5-7.3 1.5-10.6 0 .7.5 1.4.9 2.2 1.2l-1.1 1.9c-2.1-.6-4-1.6-5.6-3-.1-3.9.7-7.2 2.3-10.2ZM8.8 10.6c-.9 0-1.6.8-1.6 1.8s.7 1.8 1.6 1.8 1.6-.8 1.6-1.8-.7-1.8-1.6-1.8Zm6.4 0c-.9 0-1.6.8-1.6 1.8s.7 1.8 1.6 1.8 1.6-.8 1.6-1.8-.7-1.8-1.6-1.8Z" />
    </svg>
  );
}

export function Rail({
  view,
  account,
  signingIn,
  onView,
  onDiscord,
  onSignIn,
}: {
  view: ViewId;
  account: Account | null;
  signingIn: boolean;
  onView(view: ViewId): void;
  onDiscord(): void;
  onSignIn(): void;
}) {
  const { t } = useTexts();
  return (
    <nav className="rail" aria-label="Fernhaulers">
      <div className="rail-brand">
        <img src={brandMark} alt="" width={32} height={32} draggable={false} />
      </div>
      <div className="rail-views">
        {views.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            className={`rail-button${id === view ? " current" : ""}`}
            aria-current={id === view ? "page" : undefined}
            onClick={() => onView(id)}
          >
            <Icon size={18} />
            <span>{t(label)}</span>
          </button>
        ))}
      </div>
      <div className="rail-foot">
        <button type="button" className="rail-button discord" data-tip={discordHost} onClick={onDiscord}>
          <DiscordGlyph />
          <span>Discord</span>
        </button>
        {account ? (
          <button type="button" className="rail-button" data-tip={account.name} onClick={() => onView("settings")}>
            <Avatar account={account} size={32} />
            <span className="rail-account-name">{account.name.split(/\s+/)[0]}</span>
          </button>
        ) : (
          <button type="button" className="rail-button" disabled={signingIn} onClick={onSignIn}>
            <LogIn size={18} />
            <span>{signingIn ? "…" : t("Sign in")}</span>
          </button>
        )}
      </div>
    </nav>
  );
}
