import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import LogIn from "lucide-react/icons/log-in";
import LogOut from "lucide-react/icons/log-out";
import { Avatar } from "../blocks/Avatar";
import { Button } from "../blocks/Button";
import { RoleBadge } from "../blocks/RoleBadge";
import { SignInWaiting } from "../blocks/SignInWaiting";
import { StatusTag } from "../blocks/StatusTag";
import type { Account } from "../bridge/wire";
import { formatDate } from "../format";
import { links } from "../links";
import { useTexts } from "../texts/TextContext";
import type { ViewProps } from "../views/viewProps";
import { Fact, Facts, PanelHeading } from "./SettingsParts";

function SignedIn({ account, onProfile, onSignOut }: { account: Account; onProfile(): void; onSignOut(): void }) {
  const { t, language } = useTexts();
  const company = account.company;
  return (
    <>
      <div className="settings-account">
        <Avatar account={account} size={56} />
        <div className="settings-account-text">
          {account.role && <RoleBadge role={account.role} />}
          <span className="settings-account-name">{account.name}</span>
          <StatusTag tone="success">{t("Signed in")}</StatusTag>
        </div>
      </div>
      <Facts>
        <Fact label="ID">
          <span className="mono">#{account.id}</span>
        </Fact>
        <Fact label={t("Handle")}>@{account.handle}</Fact>
        <Fact label={t("Member since")}>{formatDate(language, account.memberSince)}</Fact>
        <Fact label={t("Company")}>
          {company ? (
            <>
              {company.name}
              {company.tag && <span className="mono dim"> [{company.tag}]</span>}
            </>
          ) : (
            <span className="dim">{t("None")}</span>
          )}
        </Fact>
      </Facts>
      <div className="settings-buttons">
        <Button look="outline" onClick={onProfile}>
          {t("View full profile online")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </Button>
        <Button look="ghost" className="sign-out" onClick={onSignOut}>
          <LogOut size={16} aria-hidden="true" />
          {t("Sign out")}
        </Button>
      </div>
    </>
  );
}

function SignedOut({
  signingIn,
  waiting,
  onSignIn,
  onCancel,
}: {
  signingIn: boolean;
  waiting: boolean;
  onSignIn(): void;
  onCancel(): void;
}) {
  const { t } = useTexts();
  return (
    <div className="settings-signed-out">
      <h3 className="settings-signed-out-title">{t("Sign in with your Fernhaulers account")}</h3>
      <p className="settings-hint">{t("Your browser opens to sign in; the launcher never sees your password.")}</p>
      <ul className="settings-bullets">
        <li>{t("Your profile and team role here")}</li>
        <li>{t("Your company and its events")}</li>
        <li>{t("Sign in once, the launcher remembers you")}</li>
      </ul>
      <div>
        <Button look="primary" disabled={signingIn} onClick={onSignIn}>
          <LogIn size={16} aria-hidden="true" />
          {signingIn ? t("Signing in…") : t("Sign in")}
        </Button>
      </div>
      {waiting && <SignInWaiting onAgain={onSignIn} onCancel={onCancel} />}
    </div>
  );
}

export function AccountSection({ client, page, actions }: ViewProps) {
  const { t } = useTexts();
  const account = page.account;
  return (
    <>
      <PanelHeading title={t("Account")} description={t("Your Fernhaulers account on this PC.")} />
      {account ? (
        <SignedIn
          account={account}
          onProfile={() => void client.openExternal(links.profile(account.handle))}
          onSignOut={actions.signOut}
        />
      ) : (
        <SignedOut
          signingIn={page.signingIn}
          waiting={page.signInPlace === "settings"}
          onSignIn={() => actions.signIn("settings")}
          onCancel={actions.cancelSignIn}
        />
      )}
    </>
  );
}
