#pragma once

namespace fh::site {

class Site;

// Registers every endpoint of the site; each concern adds its own line in routes.cpp.
void add_routes(Site& site);

}  // namespace fh::site
