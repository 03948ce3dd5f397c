#pragma once

namespace fh::site {

class Site;

// POST /api/v1/launcher/ticket: a one-time game ticket for the bearer's account.
void add_ticket_routes(Site& site);

}  // namespace fh::site
