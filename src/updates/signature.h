#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace fh {

using Signature = std::array<unsigned char, 64>;

// The signature header's 64 bytes, or nothing when the header is not printable text in
// standard base64 with canonical padding, or decodes to another length.
std::optional<Signature> read_signature(std::string_view header);

// Proves the body's bytes, exactly as received, against the update key (standard base64 of
// a 32-byte Ed25519 key). Verification is strict: a non-reduced scalar, a small-order point
// in the signature and a small-order key are all refused.
Result<void> verify_signature(std::string_view body, const Signature& signature,
                              std::string_view update_key);

}  // namespace fh
