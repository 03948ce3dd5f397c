import CloudOff from "lucide-react/icons/cloud-off";
import RotateCw from "lucide-react/icons/rotate-cw";
import { Button } from "../blocks/Button";
import { FailureDetails } from "../blocks/FailureDetails";
import { splitFailure } from "../bridge/failure";
import { useTexts } from "../texts/TextContext";
import { EmptyCard } from "./EmptyCard";

// Stands where a list could not be loaded: the failure's sentence and a way to ask again.
export function LoadFailed({ failure, onRetry, compact = false }: { failure: string; onRetry(): void; compact?: boolean }) {
  const { t } = useTexts();
  const { sentence, detail } = splitFailure(failure);
  return (
    <EmptyCard icon={CloudOff} title={t(sentence)} compact={compact}>
      <Button look="outline" className="button-small" onClick={onRetry}>
        <RotateCw size={14} aria-hidden="true" />
        {t("Try again")}
      </Button>
      <FailureDetails detail={detail} />
    </EmptyCard>
  );
}
