import { createContext, useContext, useMemo, type ReactNode } from "react";
import type { Language } from "../bridge/wire";
import { translator, type Translate } from "./texts";

interface TextsValue {
  language: Language;
  t: Translate;
}

const TextsContext = createContext<TextsValue>({ language: "en", t: translator("en") });

export function TextsProvider({ language, children }: { language: Language; children: ReactNode }) {
  const value = useMemo(() => ({ language, t: translator(language) }), [language]);
  return <TextsContext.Provider value={value}>{children}</TextsContext.Provider>;
}

export function useTexts(): TextsValue {
  return useContext(TextsContext);
}
