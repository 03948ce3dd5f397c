import type { GameInfo, LaunchState, Server } from "../client/types";
import type { Tone } from "../blocks/StatusTag";
import { formatCount } from "../format";
import type { Language } from "../bridge/wire";
import type { Translate } from "../texts/texts";

// What one cell of the banner's figure panel shows.
export type Figure = { kind: "placeholder" } | { kind: "text"; text: string } | { kind: "tag"; tone: Tone; text: string };

const placeholder: Figure = { kind: "placeholder" };

export function gameFigure(t: Translate, game: GameInfo | null): Figure {
  if (!game) return placeholder;
  if (!game.found) return { kind: "tag", tone: "warning", text: t("Not found") };
  return { kind: "tag", tone: game.supported ? "success" : "warning", text: game.version || "—" };
}

// The state's version wins, except that of an unsupported game, which is the game's own.
export function launcherFigure(t: Translate, launch: LaunchState, game: GameInfo | null): Figure {
  const fromState = "version" in launch && launch.phase !== "unsupported" ? launch.version : null;
  const version = fromState || game?.release;
  if (version) return { kind: "tag", tone: launch.phase === "update" ? "info" : "success", text: `v${version}` };
  if (launch.phase === "checking") return placeholder;
  return { kind: "tag", tone: "muted", text: t("Not released yet") };
}

export function serverFigure(t: Translate, language: Language, servers: Server[] | null, playServer: Server | null): Figure {
  if (!servers) return placeholder;
  if (!playServer) return { kind: "text", text: "—" };
  if (!playServer.online) return { kind: "tag", tone: "muted", text: t("Offline") };
  return {
    kind: "tag",
    tone: "success",
    text: `${formatCount(language, playServer.players)} / ${formatCount(language, playServer.slots)}`,
  };
}
