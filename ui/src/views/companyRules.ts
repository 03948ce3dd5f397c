import type { Company } from "../bridge/wire";

// The company's logo, or the first three characters of its tag (else its name) in capitals.
export function companyMark(company: Company): { logo: string } | { letters: string } {
  if (company.logo) return { logo: company.logo };
  const source = company.tag || company.name;
  return { letters: [...source].slice(0, 3).join("").toUpperCase() };
}
