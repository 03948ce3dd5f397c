#include "updates/signature.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "updates/manifest.h"

namespace fh {

namespace {

void ensure_sodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

// Standard base64 with its padding; the decoder itself refuses URL-safe letters, missing or
// extra "=" and stray bits in the last character. Nothing may be left over.
std::optional<std::vector<unsigned char>> from_base64(std::string_view text, std::size_t limit) {
    std::vector<unsigned char> bytes(limit);
    std::size_t size = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace

std::optional<Signature> read_signature(std::string_view header) {
    ensure_sodium();
    for (unsigned char c : header) {
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
    }
    auto bytes = from_base64(header, crypto_sign_BYTES);
    if (!bytes || bytes->size() != crypto_sign_BYTES) return std::nullopt;
    Signature signature;
    std::copy(bytes->begin(), bytes->end(), signature.begin());
    return signature;
}

Result<void> verify_signature(std::string_view body, const Signature& signature,
                              std::string_view update_key) {
    ensure_sodium();
    auto key = from_base64(update_key, crypto_sign_PUBLICKEYBYTES);
    if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) return fail(key_broken_text);
    // libsodium's verify also refuses a key that is no curve point, or of small order.
    if (crypto_sign_verify_detached(signature.data(),
                                    reinterpret_cast<const unsigned char*>(body.data()),
                                    body.size(), key->data()) != 0) {
        return fail(signature_wrong_text);
    }
    return {};
}

}  // namespace fh
