#pragma once

namespace fh::site {

class Site;

// POST /api/v1/launcher/compat: takes an anonymous compatibility report (a JSON object; 422
// for anything else) and keeps it; GET /compat shows the reports received, newest first.
void add_compat_routes(Site& site);

}  // namespace fh::site
