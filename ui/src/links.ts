// The web site's pages the page opens, from the build settings the back end shares; the
// addresses are never written anywhere else.
const site = __BUILD_SETTINGS__.siteUrl.replace(/\/+$/, "");

export const links = {
  home: site,
  discord: __BUILD_SETTINGS__.discordUrl,
  map: `${site}/map`,
  news: `${site}/news`,
  changelog: `${site}/changelog`,
  events: `${site}/events`,
  companies: `${site}/vtc`,
  company: (handle: string) => `${site}/vtc/${encodeURIComponent(handle)}`,
  createCompany: `${site}/vtc/create`,
  rankings: `${site}/vtc/rankings`,
  help: `${site}/help`,
  gameVersionHelp: `${site}/help/game-version`,
  newTicket: `${site}/support/new`,
  profile: (handle: string) => `${site}/@${encodeURIComponent(handle)}`,
} as const;

export const siteHost = new URL(site).hostname;
export const discordHost = new URL(__BUILD_SETTINGS__.discordUrl).hostname;
