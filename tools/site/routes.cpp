#include "routes.h"

#include "account.h"
#include "client_release.h"
#include "compat.h"
#include "crash.h"
#include "feed.h"
#include "images.h"
#include "site.h"
#include "ticket.h"

namespace fh::site {

void add_routes(Site& site) {
    add_feed_routes(site);
    add_image_routes(site);
    add_account_routes(site);
    add_compat_routes(site);
    add_ticket_routes(site);
    add_crash_routes(site);
    add_release_routes(site);
}

}  // namespace fh::site
