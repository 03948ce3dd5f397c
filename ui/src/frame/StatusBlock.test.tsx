import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import type { Language } from "../bridge/wire";
import { TextsProvider } from "../texts/TextContext";
import { StatusBlock } from "./StatusBlock";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The back end's failure for a release naming a newer launcher it cannot install by itself.
const packageUpdate = "A newer Fernhaulers launcher is out. Update Fernhaulers through the package you installed it from.";

function detail(language: Language, message: string): string | null | undefined {
  const container = document.createElement("div");
  const root = createRoot(container);
  act(() =>
    root.render(
      <TextsProvider language={language}>
        <StatusBlock
          launch={{ phase: "error", message }}
          context={{ signedIn: true, signingIn: false, serverDown: false, noServer: false, folderWithoutGame: false }}
          onOpenLogs={() => {}}
        />
      </TextsProvider>,
    ),
  );
  const shown = container.querySelector(".status-detail .selectable");
  // The line may be cut with an ellipsis: the whole text is its tooltip too.
  expect(shown?.getAttribute("data-tip")).toBe(shown?.textContent);
  const text = shown?.textContent;
  act(() => root.unmount());
  return text;
}

describe("a failure text from the back end in the play bar", () => {
  it.each<[Language, string, string]>([
    ["en", packageUpdate, packageUpdate],
    ["tr", packageUpdate, "Yeni bir Fernhaulers launcher sürümü çıktı. Fernhaulers’ı kurduğun paket üzerinden güncelle."],
    ["tr", "The website could not be reached.", "Siteye ulaşılamadı."],
    ["tr", "The download broke off.\nTransferred a partial file", "İndirme yarıda kesildi."],
    ["tr", "No space left on device", "No space left on device"],
  ])("in %s shows %s as %s", (language, message, shown) => {
    expect(detail(language, message)).toBe(shown);
  });
});
