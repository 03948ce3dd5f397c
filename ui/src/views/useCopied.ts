import { useEffect, useRef, useState } from "react";

export const copiedMs = 1_600;

// Puts text on the clipboard and reports "copied" for a moment; a refused clipboard changes
// nothing.
export function useCopied(): [boolean, (text: string) => void] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = (text: string) => {
    navigator.clipboard.writeText(text).then(
      () => {
        setCopied(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setCopied(false), copiedMs);
      },
      () => {},
    );
  };
  return [copied, copy];
}
