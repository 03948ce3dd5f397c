#include "core/config.h"

#include "build_config.h"

namespace fh {

Config build_config() {
    return Config{
        .product_name = build::product_name,
        .version = build::version,
        .site_url = build::site_url,
        .discord_url = build::discord_url,
        .update_key = build::update_key,
        .ca_file = build::ca_file,
        .development = build::development,
    };
}

}  // namespace fh
