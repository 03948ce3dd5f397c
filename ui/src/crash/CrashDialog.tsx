import ChevronDown from "lucide-react/icons/chevron-down";
import CircleCheck from "lucide-react/icons/circle-check";
import ShieldCheck from "lucide-react/icons/shield-check";
import TriangleAlert from "lucide-react/icons/triangle-alert";
import { useEffect, useId, useRef, useState } from "react";
import LogIn from "lucide-react/icons/log-in";
import { Button } from "../blocks/Button";
import { FailureDetails } from "../blocks/FailureDetails";
import { SignInWaiting } from "../blocks/SignInWaiting";
import { splitFailure } from "../bridge/failure";
import { failureText } from "../client/hostedClient";
import type { PendingCrash } from "../bridge/wire";
import type { LauncherClient } from "../client/types";
import { formatTime } from "../format";
import { useTexts } from "../texts/TextContext";
import { answerFailure, crashApology, signInToSend, crashTitle, errorCode, reportContents, reportKeptDays, waitingLine } from "./crashTexts";
import { useFocusTrap } from "./useFocusTrap";
import { reportError } from "../client/errorLog";
import { usePendingCrash } from "./usePendingCrash";
import "./CrashDialog.css";

export const thanksMs = 2_600;

// What the dialog needs of the page's sign-in, so that a report that needs the account can be
// sent without leaving the dialog.
export interface CrashSignIn {
  signedIn: boolean;
  signingIn: boolean;
  // The sign-in the launcher waits for was started from this dialog.
  waiting: boolean;
  onSignIn(): void;
  onCancelSignIn(): void;
  // The dialog closed; a sign-in it started may still be waiting.
  onLeave(): void;
}

interface AnswerError {
  sentence: string;
  detail: string;
}

function CrashCard({
  client,
  crash,
  account,
  onClosed,
  onLater,
}: {
  client: LauncherClient;
  crash: PendingCrash;
  account: CrashSignIn;
  onClosed(): void;
  onLater(): void;
}) {
  const { t } = useTexts();
  const titleId = useId();
  const card = useRef<HTMLDivElement>(null);
  const [sending, setSending] = useState<boolean | null>(null);
  const [thanks, setThanks] = useState(false);
  const [listOpen, setListOpen] = useState(false);
  const [error, setError] = useState<AnswerError | null>(null);
  // Escape puts the question off, like "Ask me later"; the thank-you closes by itself.
  useFocusTrap(card, true, thanks ? () => {} : onLater);

  // Signed in from the dialog: the request for it has done its work.
  const needsAccount = error?.sentence === signInToSend;
  useEffect(() => {
    if (needsAccount && account.signedIn) setError(null);
  }, [needsAccount, account.signedIn]);

  useEffect(() => {
    if (!thanks) return;
    // The answer buttons are gone; keep focus on the card so that it stays trapped.
    card.current?.focus();
    const timer = setTimeout(onClosed, thanksMs);
    return () => clearTimeout(timer);
  }, [thanks, onClosed]);

  const answer = (send: boolean) => {
    setSending(send);
    setError(null);
    client.answerCrash(send).then(
      () => {
        setSending(null);
        if (send) setThanks(true);
        else onClosed();
      },
      (failure: unknown) => {
        setSending(null);
        const text = failureText(failure);
        // The whole text goes to the log; the dialog keeps the library's words behind Details.
        reportError("crash report", text);
        setError({ sentence: answerFailure(failure), detail: text === "sign_in" ? "" : splitFailure(text).detail || text });
      },
    );
  };

  return (
    <div
      className={`crash-dialog-card${thanks ? " crash-dialog-thanks" : ""}`}
      ref={card}
      role="dialog"
      aria-modal="true"
      aria-labelledby={titleId}
      tabIndex={-1}
    >
      {thanks ? (
        <>
          <span className="crash-dialog-thanks-icon" aria-hidden="true">
            <CircleCheck size={24} />
          </span>
          <h2 id={titleId} className="crash-title">
            {t("Thank you!")}
          </h2>
          <p className="crash-text">{t("The report reached the team. We look at every one, and the fix comes with an update.")}</p>
        </>
      ) : (
        <CrashQuestion
          crash={crash}
          titleId={titleId}
          sending={sending}
          error={error}
          listOpen={listOpen}
          account={account}
          onToggleList={() => setListOpen(!listOpen)}
          onAnswer={answer}
          onLater={onLater}
        />
      )}
    </div>
  );
}

function CrashQuestion({
  crash,
  titleId,
  sending,
  error,
  listOpen,
  account,
  onToggleList,
  onAnswer,
  onLater,
}: {
  crash: PendingCrash;
  titleId: string;
  sending: boolean | null;
  error: AnswerError | null;
  listOpen: boolean;
  account: CrashSignIn;
  onToggleList(): void;
  onAnswer(send: boolean): void;
  onLater(): void;
}) {
  const { t, language } = useTexts();
  const at = new Date(crash.at * 1000);
  const code = errorCode(crash.exitCode);
  const waiting = waitingLine(crash.waiting);
  const sendingReports = sending === true;
  return (
    <>
      <div className="crash-head">
        <span className="crash-warning" aria-hidden="true">
          <TriangleAlert size={20} />
        </span>
        <div>
          <h2 id={titleId} className="crash-title">
            {t(crashTitle(crash.kind))}
          </h2>
          <p className="crash-when">
            {new Intl.DateTimeFormat(language, { weekday: "long" }).format(at)} {formatTime(at)}
            {code && (
              <>
                {" · "}
                {t("Error code")} <span className="mono crash-code">{code}</span>
              </>
            )}
          </p>
        </div>
      </div>
      <p className="crash-text">{t(crashApology(crash.kind))}</p>
      <p className="crash-text">
        {t("If you send us the report, we can see what went wrong and fix it, for you and for every other driver. It takes a second.")}
      </p>
      <div className="crash-contents">
        <button type="button" className="crash-toggle" aria-expanded={listOpen} onClick={onToggleList}>
          {t("What’s in the report?")}
          <ChevronDown size={16} className={listOpen ? "turned" : undefined} aria-hidden="true" />
        </button>
        {listOpen && (
          <div className="crash-contents-body">
            <ul className="crash-list">
              {reportContents(crash.kind).map((line) => (
                <li key={line}>{t(line)}</li>
              ))}
            </ul>
            <p className="crash-privacy">
              <ShieldCheck size={16} aria-hidden="true" />
              <span>
                {t(
                  "No passwords, chat or payment details. Your Windows user name, Steam ID and profile name are removed before it leaves your PC. The report is linked to your Fernhaulers account and deleted after {days} days.",
                  { "{days}": reportKeptDays },
                )}
              </span>
            </p>
          </div>
        )}
      </div>
      {waiting && <p className="crash-waiting">{t(waiting.text, { "{count}": waiting.count })}</p>}
      {error && (
        <div className="crash-error-block">
          <p className="crash-error" role="alert">
            {t(error.sentence)}
          </p>
          <FailureDetails detail={error.detail} />
          {error.sentence === signInToSend && !account.signedIn && (
            <div className="crash-sign-in">
              <Button look="outline" disabled={account.signingIn} onClick={account.onSignIn}>
                <LogIn size={16} aria-hidden="true" />
                {account.signingIn ? t("Signing in…") : t("Sign in")}
              </Button>
              {account.waiting && <SignInWaiting onAgain={account.onSignIn} onCancel={account.onCancelSignIn} />}
            </div>
          )}
        </div>
      )}
      <div className="crash-foot">
        <Button look="ghost" className="crash-later" disabled={sendingReports} onClick={onLater}>
          {t("Ask me later")}
        </Button>
        <Button look="ghost" disabled={sendingReports} onClick={() => onAnswer(false)}>
          {t("Don’t send")}
        </Button>
        <Button look="primary" disabled={sendingReports} onClick={() => onAnswer(true)}>
          {sendingReports ? t("Sending…") : t("Send report")}
        </Button>
      </div>
    </>
  );
}

// Mounted over the whole frame on every view; renders nothing while no crash is pending.
export function CrashDialog({ client, ...account }: { client: LauncherClient } & CrashSignIn) {
  const [crash, forget, later] = usePendingCrash(client);
  if (!crash) return null;
  const leaving = (close: () => void) => () => {
    close();
    account.onLeave();
  };
  return (
    <div className="crash-overlay">
      <CrashCard client={client} crash={crash} account={account} onClosed={leaving(forget)} onLater={leaving(later)} />
    </div>
  );
}
