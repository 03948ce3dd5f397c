import ChevronDown from "lucide-react/icons/chevron-down";
import { useId, useState } from "react";
import { useTexts } from "../texts/TextContext";
import "./blocks.css";

// The library's or the system's own words behind a failure, shown only on request. `above`
// opens them over the element (the play bar has no room below).
export function FailureDetails({ detail, above = false }: { detail: string; above?: boolean }) {
  const { t } = useTexts();
  const [open, setOpen] = useState(false);
  const id = useId();
  if (!detail) return null;
  return (
    <span className={`failure-details${above ? " above" : ""}`}>
      <button
        type="button"
        className="failure-details-toggle"
        aria-expanded={open}
        aria-controls={id}
        onClick={() => setOpen(!open)}
      >
        {t("Details")}
        <ChevronDown size={14} className={open ? "turned" : undefined} aria-hidden="true" />
      </button>
      {open && (
        <span id={id} className="failure-details-text mono selectable">
          {detail}
        </span>
      )}
    </span>
  );
}
