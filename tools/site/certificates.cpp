#include "certificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <string>

#include "platform/files.h"

namespace fh::site {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

std::string openssl_error(const char* what) {
    char text[256] = "unknown error";
    if (unsigned long code = ERR_get_error(); code != 0)
        ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

Key make_key() {
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

bool add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) return false;
    bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A version 3 certificate for `key` with a random serial, valid from a day ago.
Certificate new_certificate(EVP_PKEY* key, const char* common_name, long valid_days) {
    Certificate certificate(X509_new());
    if (!certificate) return nullptr;
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    serial[0] &= 0x7f;  // serials are positive
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = number != nullptr &&
              BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get())) != nullptr;
    BN_free(number);
    ok = ok && X509_set_version(certificate.get(), X509_VERSION_3) == 1 &&
         X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -86400) != nullptr &&
         X509_gmtime_adj(X509_getm_notAfter(certificate.get()), valid_days * 86400) != nullptr &&
         X509_set_pubkey(certificate.get(), key) == 1;
    X509_NAME* name = X509_get_subject_name(certificate.get());
    ok = ok &&
         X509_NAME_add_entry_by_txt(
             name, "O", MBSTRING_ASC,
             reinterpret_cast<const unsigned char*>("Fernhaulers stand-in site"), -1, -1, 0) == 1 &&
         X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                    reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                                    0) == 1;
    if (!ok) return nullptr;
    return certificate;
}

Result<std::string> to_pem(X509* certificate) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1) {
        return fail(openssl_error("writing a certificate"));
    }
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

// Writes a certificate and its key, the key first (owner only), so a certificate on disk
// always has its key beside it.
Result<void> store(const Identity& identity, const std::filesystem::path& certificate,
                   const std::filesystem::path& key) {
    auto key_text = key_pem(identity.key.get());
    if (!key_text) return fail(key_text.error());
    auto certificate_pem = to_pem(identity.certificate.get());
    if (!certificate_pem) return fail(certificate_pem.error());
    if (auto written = write_file_atomic(key, *key_text, FileAccess::owner_only); !written)
        return fail(written.error());
    if (auto written = write_file_atomic(certificate, *certificate_pem); !written) {
        return fail(written.error());
    }
    return {};
}

Result<Identity> read_identity(const std::filesystem::path& ca, const std::filesystem::path& key) {
    auto certificate_text = read_file(ca);
    if (!certificate_text) return fail(certificate_text.error().text);
    auto key_text = read_file(key);
    if (!key_text) return fail(key_text.error().text);
    Bio certificate_bio(
        BIO_new_mem_buf(certificate_text->data(), static_cast<int>(certificate_text->size())));
    Bio key_bio(BIO_new_mem_buf(key_text->data(), static_cast<int>(key_text->size())));
    Identity identity{
        Certificate(PEM_read_bio_X509(certificate_bio.get(), nullptr, nullptr, nullptr)),
        Key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr))};
    if (!identity.certificate || !identity.key) {
        return fail(openssl_error(("reading " + ca.string()).c_str()));
    }
    if (X509_check_private_key(identity.certificate.get(), identity.key.get()) != 1) {
        return fail(ca.string() + " and " + key.string() + " do not belong together");
    }
    return identity;
}

Result<Identity> make_authority(const std::filesystem::path& ca, const std::filesystem::path& key) {
    Identity identity{nullptr, make_key()};
    if (!identity.key) return fail(openssl_error("making the CA key"));
    identity.certificate = new_certificate(identity.key.get(), "Fernhaulers stand-in CA", 3650);
    X509* certificate = identity.certificate.get();
    if (!certificate ||
        X509_set_issuer_name(certificate, X509_get_subject_name(certificate)) != 1 ||
        !add_extension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE") ||
        !add_extension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !add_extension(certificate, certificate, NID_subject_key_identifier, "hash") ||
        X509_sign(certificate, identity.key.get(), EVP_sha256()) == 0) {
        return fail(openssl_error("making the CA certificate"));
    }
    // Only the owner may reach the folder that holds the CA's private key.
    std::error_code denied;
    std::filesystem::permissions(key.parent_path(), std::filesystem::perms::owner_all, denied);
    if (denied) return fail(key.parent_path().string() + ": " + denied.message());
    if (auto stored = store(identity, ca, key); !stored) return fail(stored.error());
    return identity;
}

}  // namespace

Result<std::string> key_pem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return fail(openssl_error("writing a key"));
    }
    char* data = nullptr;
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

Result<Identity> load_or_make_authority(const std::filesystem::path& state) {
    if (auto made = create_folders(state); !made) return fail(made.error());
    auto ca = state / "ca.pem";
    auto key = state / "ca-key.pem";
    if (std::filesystem::exists(ca) && std::filesystem::exists(key)) return read_identity(ca, key);
    return make_authority(ca, key);
}

Result<Identity> make_server_identity(const Identity& authority) {
    Identity identity{nullptr, make_key()};
    if (!identity.key) return fail(openssl_error("making the server key"));
    identity.certificate = new_certificate(identity.key.get(), "127.0.0.1", 365);
    X509* certificate = identity.certificate.get();
    X509* issuer = authority.certificate.get();
    if (!certificate || X509_set_issuer_name(certificate, X509_get_subject_name(issuer)) != 1 ||
        !add_extension(certificate, issuer, NID_basic_constraints, "critical,CA:FALSE") ||
        !add_extension(certificate, issuer, NID_key_usage, "critical,digitalSignature") ||
        !add_extension(certificate, issuer, NID_ext_key_usage, "serverAuth") ||
        // Schannel matches the address among the DNS names, so it is one of them too.
        !add_extension(certificate, issuer, NID_subject_alt_name,
                       "IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost") ||
        !add_extension(certificate, issuer, NID_authority_key_identifier, "keyid:always") ||
        X509_sign(certificate, authority.key.get(), EVP_sha256()) == 0) {
        return fail(openssl_error("making the server certificate"));
    }
    return identity;
}

Result<Identity> load_or_make_server_identity(const std::filesystem::path& state,
                                              const Identity& authority) {
    auto certificate = state / "server.pem";
    auto key = state / "server-key.pem";
    if (std::filesystem::exists(certificate) && std::filesystem::exists(key)) {
        // Kept while the authority still vouches for it, it names the address as a DNS name
        // too and it has more than a day left, so a web view told to trust it keeps working
        // across restarts of the site.
        auto kept = read_identity(certificate, key);
        time_t tomorrow = std::time(nullptr) + 86400;
        if (kept &&
            X509_check_host(kept->certificate.get(), "127.0.0.1", 0, X509_CHECK_FLAG_NO_WILDCARDS,
                            nullptr) == 1 &&
            X509_verify(kept->certificate.get(), X509_get0_pubkey(authority.certificate.get())) ==
                1 &&
            X509_cmp_time(X509_get0_notAfter(kept->certificate.get()), &tomorrow) > 0) {
            return kept;
        }
    }
    auto made = make_server_identity(authority);
    if (!made) return made;
    if (auto stored = store(*made, certificate, key); !stored) return fail(stored.error());
    return made;
}

}  // namespace fh::site
