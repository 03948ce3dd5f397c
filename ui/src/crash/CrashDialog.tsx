import ChevronDown from "lucide-react/icons/chevron-down";
import CircleCheck from "lucide-react/icons/circle-check";
import ShieldCheck from "lucide-react/icons/shield-check";
import TriangleAlert from "lucide-react/icons/triangle-alert";
import { useEffect, useId, useRef, useState } from "react";
import { Button } from "../blocks/Button";
import type { PendingCrash } from "../bridge/wire";
import type { LauncherClient } from "../client/types";
import { formatTime } from "../format";
import { system } from "../system";
import { useTexts } from "../texts/TextContext";
import { answerFailure, crashApology, crashTitle, errorCode, reportContents, reportKeptDays, waitingLine } from "./crashTexts";
import { useFocusTrap } from "./useFocusTrap";
import { usePendingCrash } from "./usePendingCrash";
import "./CrashDialog.css";

export const thanksMs = 2_600;

function CrashCard({ client, crash, onClosed }: { client: LauncherClient; crash: PendingCrash; onClosed(): void }) {
  const { t } = useTexts();
  const titleId = useId();
  const card = useRef<HTMLDivElement>(null);
  const [sending, setSending] = useState<boolean | null>(null);
  const [thanks, setThanks] = useState(false);
  const [listOpen, setListOpen] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useFocusTrap(card, true);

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
        setError(answerFailure(failure));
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
          onToggleList={() => setListOpen(!listOpen)}
          onAnswer={answer}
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
  onToggleList,
  onAnswer,
}: {
  crash: PendingCrash;
  titleId: string;
  sending: boolean | null;
  error: string | null;
  listOpen: boolean;
  onToggleList(): void;
  onAnswer(send: boolean): void;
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
                {system === "linux"
                  ? t(
                      "No passwords, chat or payment details. Your user name, Steam ID and profile name are removed before it leaves your PC. The report is linked to your Fernhaulers account and deleted after {days} days.",
                      { "{days}": reportKeptDays },
                    )
                  : t(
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
        <p className="crash-error" role="alert">
          {t(error)}
        </p>
      )}
      <div className="crash-foot">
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
export function CrashDialog({ client }: { client: LauncherClient }) {
  const [crash, forget] = usePendingCrash(client);
  if (!crash) return null;
  return (
    <div className="crash-overlay">
      <CrashCard client={client} crash={crash} onClosed={forget} />
    </div>
  );
}
