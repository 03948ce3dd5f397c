import ArrowUpRight from "lucide-react/icons/arrow-up-right";
import Building2 from "lucide-react/icons/building-2";
import CalendarDays from "lucide-react/icons/calendar-days";
import LogIn from "lucide-react/icons/log-in";
import Search from "lucide-react/icons/search";
import ShieldCheck from "lucide-react/icons/shield-check";
import Users from "lucide-react/icons/users";
import type { LucideIcon } from "lucide-react";
import { Button } from "../blocks/Button";
import { SignInWaiting } from "../blocks/SignInWaiting";
import { SectionHeader } from "../blocks/SectionHeader";
import type { Company } from "../bridge/wire";
import { links } from "../links";
import { useTexts } from "../texts/TextContext";
import { companyMark } from "./companyRules";
import type { ViewProps } from "./viewProps";
import "./views.css";
import "./Vtc.css";

function CompanyPanel({ company, onOpen }: { company: Company; onOpen(): void }) {
  const { t, language } = useTexts();
  const mark = companyMark(company, language);
  return (
    <section className="panel vtc-panel rise-1" aria-label={company.name}>
      {company.banner && <img className="vtc-banner" src={company.banner} alt="" />}
      <div className="vtc-fade" aria-hidden="true" />
      <div className="vtc-panel-body vtc-company">
        <span className="vtc-logo">
          {"logo" in mark ? <img src={mark.logo} alt="" /> : <span className="mono">{mark.letters}</span>}
        </span>
        <div className="vtc-company-text">
          <span className="eyebrow">{t("Your company")}</span>
          <h2 className="vtc-title">
            {company.name} {company.tag && <span className="vtc-tag mono">[{company.tag}]</span>}
          </h2>
          <div className="vtc-actions">
            <Button look="primary" onClick={onOpen}>
              {t("Open company page")}
              <ArrowUpRight size={16} aria-hidden="true" />
            </Button>
          </div>
        </div>
      </div>
    </section>
  );
}

function PitchPanel({
  signedIn,
  signingIn,
  waiting,
  open,
  onSignIn,
  onCancelSignIn,
}: {
  signedIn: boolean;
  signingIn: boolean;
  waiting: boolean;
  open(url: string): void;
  onSignIn(): void;
  onCancelSignIn(): void;
}) {
  const { t } = useTexts();
  return (
    <section className="panel vtc-panel rise-1" aria-label={t("Virtual companies")}>
      <div className="vtc-banner vtc-pitch-picture" aria-hidden="true" />
      <div className="vtc-fade" aria-hidden="true" />
      <div className="vtc-panel-body">
        <span className="eyebrow">{t("Virtual companies")}</span>
        <h2 className="vtc-title">{t("Drive with a company.")}</h2>
        <p className="vtc-pitch">
          {t("Join a company to drive in convoys with its members, or found your own: its page, members, roles and events live on the website.")}
        </p>
        <div className="vtc-actions">
          <Button look="primary" onClick={() => open(links.companies)}>
            <Search size={16} aria-hidden="true" />
            {t("Find a company")}
          </Button>
          <Button look="outline" onClick={() => open(links.createCompany)}>
            {t("Found a company")}
          </Button>
          {!signedIn && (
            <Button look="ghost" disabled={signingIn} onClick={onSignIn}>
              <LogIn size={16} aria-hidden="true" />
              {signingIn ? t("Signing in…") : t("Sign in")}
            </Button>
          )}
        </div>
        {waiting && <SignInWaiting boxed onAgain={onSignIn} onCancel={onCancelSignIn} />}
      </div>
    </section>
  );
}

function InfoCard({ icon: Icon, title, line }: { icon: LucideIcon; title: string; line: string }) {
  return (
    <div className="panel vtc-card">
      <span className="vtc-card-icon" aria-hidden="true">
        <Icon size={18} />
      </span>
      <span className="vtc-card-title">{title}</span>
      <span className="vtc-card-line">{line}</span>
    </div>
  );
}

export function Vtc({ client, page, actions }: ViewProps) {
  const { t } = useTexts();
  const open = (url: string) => void client.openExternal(url);
  const company = page.account?.company ?? null;
  return (
    <div className="view-page vtc-view">
      <SectionHeader
        eyebrow={t("Virtual companies")}
        title="VTC"
        actions={
          <Button look="ghost" onClick={() => open(links.companies)}>
            {t("All VTCs")}
            <ArrowUpRight size={16} aria-hidden="true" />
          </Button>
        }
      />
      {company ? (
        <CompanyPanel company={company} onOpen={() => open(links.company(company.handle))} />
      ) : (
        <PitchPanel
          signedIn={page.account !== null}
          signingIn={page.signingIn}
          waiting={page.signInPlace === "companies"}
          open={open}
          onSignIn={() => actions.signIn("companies")}
          onCancelSignIn={actions.cancelSignIn}
        />
      )}
      <div className="vtc-cards rise-2">
        <InfoCard icon={Users} title={t("Members and roles")} line={t("Applications, invitations and roles with their own permissions.")} />
        <InfoCard
          icon={CalendarDays}
          title={t("Events in its name")}
          line={t("Convoys and meetups on the events calendar, open to all or to members.")}
        />
        <InfoCard
          icon={ShieldCheck}
          title={t("Verified companies")}
          line={t("The team verifies companies; a verified one carries the badge everywhere.")}
        />
      </div>
      <div className="panel vtc-rankings rise-3">
        <span className="vtc-card-icon" aria-hidden="true">
          <Building2 size={18} />
        </span>
        <span className="vtc-rankings-text">
          <span className="vtc-card-title">{t("Rankings")}</span>
          <span className="vtc-card-line">{t("Companies ranked by distance, deliveries and members, on the website.")}</span>
        </span>
        <Button look="outline" onClick={() => open(links.rankings)}>
          {t("See rankings")}
          <ArrowUpRight size={16} aria-hidden="true" />
        </Button>
      </div>
    </div>
  );
}
