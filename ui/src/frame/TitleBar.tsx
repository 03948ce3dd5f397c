import Minus from "lucide-react/icons/minus";
import X from "lucide-react/icons/x";
import wordmarkDark from "../assets/wordmark-dark.svg";
import wordmarkLight from "../assets/wordmark-light.svg";
import { Avatar } from "../blocks/Avatar";
import { RoleBadge } from "../blocks/RoleBadge";
import type { Account } from "../bridge/wire";
import { useTexts } from "../texts/TextContext";
import "./TitleBar.css";

export function TitleBar({
  dark,
  preview,
  account,
  onAccount,
  onMinimize,
  onClose,
}: {
  dark: boolean;
  preview: boolean;
  account: Account | null;
  onAccount(): void;
  onMinimize(): void;
  onClose(): void;
}) {
  const { t } = useTexts();
  return (
    <header className="title-bar" data-drag-region="">
      <div className="brand-group" data-drag-region="deep">
        <img className="wordmark" src={dark ? wordmarkDark : wordmarkLight} alt="Fernhaulers" draggable={false} />
        {preview && (
          <span className="preview-badge" tabIndex={0} data-tip={t("This is the interface preview: servers, news and the account are placeholders.")}>
            {t("Preview data")}
          </span>
        )}
      </div>
      <div className="title-actions">
        {account && (
          <button type="button" className="account-chip" onClick={onAccount}>
            <Avatar account={account} size={20} />
            <span className="account-chip-name">{account.name}</span>
            {account.role && <RoleBadge role={account.role} />}
          </button>
        )}
        <button type="button" className="window-button" aria-label={t("Minimize")} data-tip={t("Minimize")} onClick={onMinimize}>
          <Minus size={16} />
        </button>
        <button type="button" className="window-button close" aria-label={t("Close")} data-tip={t("Close")} onClick={onClose}>
          <X size={16} />
        </button>
      </div>
    </header>
  );
}
