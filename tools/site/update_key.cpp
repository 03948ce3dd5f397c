#include "update_key.h"

#include <openssl/pem.h>
#include <sodium.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace fh::site {

namespace {

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();  // the terminating NUL
    return text;
}

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Result<UpdateKey> UpdateKey::load_or_make(const std::filesystem::path& state) {
    auto path = state / "update-key.pem";
    if (std::unique_ptr<std::FILE, FileClose> in(std::fopen(path.c_str(), "rb")); in) {
        Key key(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr));
        if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
            return fail(path.string() + " is not an Ed25519 private key");
        return UpdateKey(std::move(key));
    }
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) return fail("could not make the update key");
    auto pem = key_pem(key.get());
    if (!pem) return fail(pem.error());
    if (auto made = create_folders(state); !made) return fail(made.error());
    // A private key is for its owner's eyes only.
    if (auto written = write_file_atomic(path, *pem, FileAccess::owner_only); !written)
        return fail("could not write " + path.string() + ": " + written.error());
    return UpdateKey(std::move(key));
}

std::string UpdateKey::public_base64() const {
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_.get(), raw, &size);
    return base64(raw, size);
}

Result<std::string> UpdateKey::sign_base64(std::string_view bytes) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1) {
        return fail("could not sign with the update key");
    }
    return base64(signature, size);
}

}  // namespace fh::site
