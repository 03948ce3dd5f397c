#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "certificates.h"
#include "core/result.h"

namespace fh::site {

// The Ed25519 key pair that signs the release manifest, kept as update-key.pem (PKCS#8) in
// the state folder: read when present, made on first run. The development build embeds its
// public half.
class UpdateKey {
  public:
    static Result<UpdateKey> load_or_make(const std::filesystem::path& state);

    // The raw 32-byte public key in standard base64, as the launcher's settings hold it.
    std::string public_base64() const;
    // The signature of the bytes in standard base64: the "X-FH-Signature" header's value.
    Result<std::string> sign_base64(std::string_view bytes) const;

  private:
    explicit UpdateKey(Key key) : key_(std::move(key)) {}
    Key key_;
};

}  // namespace fh::site
