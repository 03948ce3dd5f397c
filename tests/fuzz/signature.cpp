// The signature header and the update key. A header taken must be the one canonical base64
// form of its 64 bytes; no header, key or body found here may pass verification.
#include "updates/signature.h"

#include <sodium.h>

#include <string>

#include "harness.h"
#include "updates/manifest.h"

namespace {

using fh::fuzz::check;

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating NUL
    return text;
}

// A real key whose secret half is thrown away: nothing made here can be signed with it.
const std::string& update_key() {
    static const std::string key = [] {
        unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
        unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(public_key, secret_key);
        sodium_memzero(secret_key, sizeof secret_key);
        return base64(public_key, sizeof public_key);
    }();
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fh::fuzz::bytes(data, size);
    auto signature = fh::read_signature(input);
    if (signature) {
        check(base64(signature->data(), signature->size()) == input,
              "a header is taken only in the canonical form of its bytes");
        check(!fh::verify_signature(input, *signature, update_key()),
              "a made-up signature does not verify");
    }
    fh::Signature zero{};
    auto with_key = fh::verify_signature(input, zero, std::string(input));
    check(!with_key && (with_key.error() == fh::key_broken_text ||
                        with_key.error() == fh::signature_wrong_text),
          "an all-zero signature never verifies, whatever the key");
    return 0;
}
