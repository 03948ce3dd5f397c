#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

#include "core/result.h"

namespace fh::site {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

struct Identity {
    Certificate certificate;
    Key key;
};

// A private key in PEM form.
Result<std::string> key_pem(EVP_PKEY* key);

// The site's local certificate authority, kept as ca.pem and ca-key.pem in the state
// folder: read when present, made on first run.
Result<Identity> load_or_make_authority(const std::filesystem::path& state);

// A fresh server certificate for IP 127.0.0.1 and DNS localhost, signed by the authority.
Result<Identity> make_server_identity(const Identity& authority);

// The server certificate kept as server.pem and server-key.pem in the state folder, made anew
// when missing, no longer signed by the authority or about to expire. Development builds of
// the launcher tell their web view to trust it, since WebKit does not read the CA file.
Result<Identity> load_or_make_server_identity(const std::filesystem::path& state,
                                              const Identity& authority);

}  // namespace fh::site
