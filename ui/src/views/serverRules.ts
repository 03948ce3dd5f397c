import type { Language } from "../bridge/wire";
import type { Server } from "../client/types";
import { foldCase } from "../format";

export type ServerOrder = "recommended" | "players" | "ping";

export const serverOrders: ServerOrder[] = ["recommended", "players", "ping"];

const unknownPing = 9999;

// Width of a server's fill bar in percent; a single player still shows as a sliver.
export function fillPercent(server: Pick<Server, "online" | "players" | "slots">): number {
  if (!server.online || server.slots <= 0) return 0;
  const share = (server.players / server.slots) * 100;
  return server.players > 0 ? Math.max(share, 1.5) : share;
}

export function matchesSearch(server: Server, search: string, language: Language): boolean {
  const needle = foldCase(language, search.trim());
  if (needle === "") return true;
  return foldCase(language, [server.name, server.location, server.country].join(" ")).includes(needle);
}

function ping(server: Server): number {
  return server.pingMs ?? unknownPing;
}

const comparators: Record<ServerOrder, (a: Server, b: Server) => number> = {
  players: (a, b) => b.players - a.players,
  ping: (a, b) => ping(a) - ping(b),
  // A hundred players weigh like one millisecond of ping.
  recommended: (a, b) => ping(a) - ping(b) + (b.players - a.players) / 100,
};

// Online servers first; the sort is stable, so equal keys keep the feed's order.
export function orderServers(servers: Server[], order: ServerOrder): Server[] {
  const compare = comparators[order];
  return [...servers].sort((a, b) => Number(b.online) - Number(a.online) || compare(a, b));
}

export function visibleServers(servers: Server[], search: string, order: ServerOrder, language: Language): Server[] {
  return orderServers(
    servers.filter((server) => matchesSearch(server, search, language)),
    order,
  );
}

// The highlighted server stays shown while a search hides its row.
export function detailsServer(all: Server[], visible: Server[], highlighted: string | null): Server | null {
  return all.find((server) => server.id === highlighted) ?? visible[0] ?? null;
}

export interface ServerTotals {
  players: number;
  online: number;
  open: number;
}

export function serverTotals(servers: Server[]): ServerTotals {
  const online = servers.filter((server) => server.online);
  return {
    players: online.reduce((sum, server) => sum + server.players, 0),
    online: online.length,
    open: servers.filter((server) => !server.planned).length,
  };
}
