#include "routes.h"

#include "account.h"
#include "compat.h"
#include "feed.h"
#include "images.h"
#include "site.h"

namespace fh::site {

void add_routes(Site& site) {
    add_feed_routes(site);
    add_image_routes(site);
    add_account_routes(site);
    add_compat_routes(site);
}

}  // namespace fh::site
