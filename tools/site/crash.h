#pragma once

namespace fh::site {

class Site;

// "/api/v1/launcher/crash": keeps every crash upload of a signed-in launcher in memory, its
// parts and dump bytes as received, and shows them on the page "/crashes" (each dump can be
// fetched again from "/crashes/{id}/crash.dmp").
void add_crash_routes(Site& site);

}  // namespace fh::site
