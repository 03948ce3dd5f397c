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

const unknown: Figure = { kind: "text", text: "—" };

// The state's version wins, except that of an unsupported game, which is the game's own.
// "Not released yet" needs the site's word for it: while the site cannot be reached nothing
// is known.
export function launcherFigure(t: Translate, launch: LaunchState, game: GameInfo | null, siteAway = false): Figure {
  const fromState = "version" in launch && launch.phase !== "unsupported" ? launch.version : null;
  const version = fromState || game?.release;
  if (version) return { kind: "tag", tone: launch.phase === "update" ? "info" : "success", text: `v${version}` };
  if (launch.phase === "checking") return placeholder;
  if (siteAway || launch.phase === "error") return unknown;
  return { kind: "tag", tone: "muted", text: t("Not released yet") };
}

export function serverFigure(
  t: Translate,
  language: Language,
  servers: Server[] | null,
  playServer: Server | null,
  failed = false,
): Figure {
  if (!servers) return failed ? unknown : placeholder;
  if (!playServer) return unknown;
  if (!playServer.online) return { kind: "tag", tone: "muted", text: t("Offline") };
  return {
    kind: "tag",
    tone: "success",
    text: `${formatCount(language, playServer.players)} / ${formatCount(language, playServer.slots)}`,
  };
}
