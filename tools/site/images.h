#pragma once

namespace fh::site {

class Site;

// Small generated pictures under /img/NAME.svg for the feed, the account and the company.
void add_image_routes(Site& site);

}  // namespace fh::site
