import { useTexts } from "../texts/TextContext";
import { mainButtonId } from "./PlayBar";
import "./SkipLink.css";

// The first stop of the keyboard: straight to the main button instead of through the rail
// and the view.
export function SkipLink() {
  const { t } = useTexts();
  return (
    <button type="button" className="skip-link" onClick={() => document.getElementById(mainButtonId)?.focus()}>
      {t("Skip to Play")}
    </button>
  );
}
