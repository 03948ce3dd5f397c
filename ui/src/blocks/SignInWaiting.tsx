import ExternalLink from "lucide-react/icons/external-link";
import { useTexts } from "../texts/TextContext";
import { Button } from "./Button";
import "./blocks.css";

// Shown where the player pressed Sign in while the launcher waits for the browser's approval.
// `popover` floats it beside a control that has no room for it (the rail, the play bar).
export function SignInWaiting({
  onAgain,
  onCancel,
  popover,
  boxed = false,
}: {
  onAgain(): void;
  onCancel(): void;
  popover?: "right" | "above";
  // On a card of its own, for a place over a picture.
  boxed?: boolean;
}) {
  const { t } = useTexts();
  const look = popover ? ` boxed popover ${popover}` : boxed ? " boxed" : "";
  return (
    <div className={`sign-in-waiting${look}`} role="status">
      <p>{t("Approve the sign-in in the browser that opened. The launcher waits up to five minutes.")}</p>
      <div className="sign-in-waiting-actions">
        <Button look="outline" className="button-small" onClick={onAgain}>
          <ExternalLink size={14} aria-hidden="true" />
          {t("Open the page again")}
        </Button>
        <Button look="ghost" className="button-small" onClick={onCancel}>
          {t("Cancel")}
        </Button>
      </div>
    </div>
  );
}
