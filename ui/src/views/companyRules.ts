import type { Company, Language } from "../bridge/wire";
import { upperCase } from "../format";

// The company's logo, or the first three characters of its tag (else its name) in capitals.
export function companyMark(company: Company, language: Language): { logo: string } | { letters: string } {
  if (company.logo) return { logo: company.logo };
  const source = company.tag || company.name;
  return { letters: upperCase(language, [...source].slice(0, 3).join("")) };
}
