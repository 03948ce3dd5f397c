#include "routes.h"

#include "account.h"
#include "client_release.h"
#include "feed.h"
#include "images.h"
#include "site.h"

namespace fh::site {

void add_routes(Site& site) {
    add_feed_routes(site);
    add_image_routes(site);
    add_account_routes(site);
    add_release_routes(site);
}

}  // namespace fh::site
