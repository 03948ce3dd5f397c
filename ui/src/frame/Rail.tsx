import LogIn from "lucide-react/icons/log-in";
import brandMark from "../assets/brand-mark.svg";
import { Avatar } from "../blocks/Avatar";
import { SignInWaiting } from "../blocks/SignInWaiting";
import { DiscordGlyph } from "../blocks/DiscordGlyph";
import type { Account } from "../bridge/wire";
import { discordHost } from "../links";
import { useTexts } from "../texts/TextContext";
import { views, type ViewId } from "../views/viewList";
import "./Rail.css";

export function Rail({
  view,
  account,
  signingIn,
  waiting,
  onView,
  onDiscord,
  onSignIn,
  onCancelSignIn,
}: {
  view: ViewId;
  account: Account | null;
  signingIn: boolean;
  // This button started the sign-in the launcher waits for.
  waiting: boolean;
  onView(view: ViewId): void;
  onDiscord(): void;
  onSignIn(): void;
  onCancelSignIn(): void;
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
          <div className="rail-sign-in">
            <button type="button" className="rail-button" disabled={signingIn} onClick={onSignIn}>
              <LogIn size={18} />
              <span>{signingIn ? "…" : t("Sign in")}</span>
            </button>
            {waiting && <SignInWaiting popover="right" onAgain={onSignIn} onCancel={onCancelSignIn} />}
          </div>
        )}
      </div>
    </nav>
  );
}
