import { expect, it } from "vitest";
import type { Company } from "../bridge/wire";
import { companyMark } from "./companyRules";

const company = (fields: Partial<Company>): Company => ({
  name: "Nordic Haulage", tag: null, handle: "nordic", logo: null, banner: null, ...fields,
});

it.each([
  [{ logo: "https://example.test/logo.png", tag: "nh" }, { logo: "https://example.test/logo.png" }],
  [{ tag: "nhx7" }, { letters: "NHX" }],
  [{ tag: "" }, { letters: "NOR" }],
  [{ tag: null, name: "öz" }, { letters: "ÖZ" }],
])("%j is marked %j", (fields, expected) => {
  expect(companyMark(company(fields), "en")).toEqual(expected);
});

it.each([
  ["tr", "ika", "İKA"],
  ["en", "ika", "IKA"],
] as const)("in %s the tag %j is marked %j", (language, tag, letters) => {
  expect(companyMark(company({ tag }), language)).toEqual({ letters });
});
