#pragma once

#include <string>

namespace fh {

// Build settings, handed to the code that needs them. The launcher uses the compiled-in
// values; the CLI and the tests may replace the site, its CA file and the update key.
struct Config {
    std::string product_name;
    std::string version;
    std::string site_url;  // origin of the service's web site, no trailing slash
    std::string discord_url;
    std::string update_key;  // Ed25519 public key, standard base64
    std::string ca_file;     // PEM bundle that replaces the system store; empty in release builds
    bool development = false;
};

Config build_config();

}  // namespace fh
