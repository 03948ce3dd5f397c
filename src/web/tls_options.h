#pragma once

#include <optional>
#include <string_view>

#include "core/config.h"

// How a client checks that the site's certificate has not been revoked, by the TLS library
// libcurl runs on.
namespace fh::web {

// The TLS library named by libcurl's version text (`curl_version_info`'s ssl_version).
enum class TlsLibrary { schannel, other };
TlsLibrary tls_library(std::string_view ssl_version);

// The CURLOPT_SSL_OPTIONS a client sets, or nothing when the library's defaults stand.
// Schannel fails a connection whose revocation it cannot check (no answer from the list's
// server, a scanning proxy's own certificate): with the system's store it checks best effort;
// a CA file of its own is the stand-in site's, whose certificates name no revocation list, so
// it checks none. Other libraries keep their defaults (OpenSSL checks revocation only against
// a list it is given).
std::optional<long> ssl_options(TlsLibrary library, bool own_ca_file);

// The options for a client made from `config`, on the libcurl this program runs with.
std::optional<long> ssl_options(const Config& config);

}  // namespace fh::web
