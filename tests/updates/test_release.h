#pragma once

// A release for the updates tests: a key pair made here, files served by a stand-in site, and
// a manifest signed (or mis-signed) as the test says.
#include <sodium.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/sha256.h"
#include "site.h"
#include "support/test_site.h"
#include "updates/manifest.h"
#include "updates/signature.h"

namespace fh::test {

inline std::string base64(const unsigned char* bytes, std::size_t size,
                          int variant = sodium_base64_VARIANT_ORIGINAL) {
    std::string text(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, variant);
    text.pop_back();  // the terminating NUL
    return text;
}

struct TestKey {
    TestKey() {
        if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
        crypto_sign_keypair(public_key, secret_key);
    }
    Signature sign(std::string_view body) const {
        Signature signature;
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                             secret_key);
        return signature;
    }
    std::string sign_text(std::string_view body) const {
        auto signature = sign(body);
        return base64(signature.data(), signature.size());
    }
    std::string public_text() const { return base64(public_key, sizeof public_key); }

    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
};

inline std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

inline constexpr const char* manifest_path = "/api/client/manifest/stable";

class TestRelease {
  public:
    explicit TestRelease(site::Site::Options options = {})
        : site_(std::move(options)), answer_(std::make_shared<Current>()) {
        site_->script(
            "GET", manifest_path,
            [answer = answer_](const site::Received&) {
                std::lock_guard lock(answer->mutex);
                return answer->reply;
            },
            site::Repeat::sticky);
        no_release();
    }

    site::Site& site() { return *site_; }
    const TestKey& key() const { return key_; }

    // The site and its CA, with this release's key as the launcher's update key.
    Config config() const {
        auto config = site_.config();
        config.update_key = key_.public_text();
        return config;
    }

    // Serves `bytes` at /files/NAME, delivered as `shape` says; answers the file's entry.
    ManifestFile serve(const std::string& path, const std::string& bytes, site::Reply shape = {}) {
        std::string name = path;
        for (char& c : name) {
            if (c == '\\') c = '/';
        }
        shape.body = bytes;
        shape.content_type = "application/octet-stream";
        site_->script("GET", "/files/" + name, shape, site::Repeat::sticky);
        return {path, site_->url() + "/files/" + name, bytes.size(), sha256_hex(bytes)};
    }

    static nlohmann::json entry(const ManifestFile& file) {
        return {
            {"path", file.path}, {"url", file.url}, {"size", file.size}, {"sha256", file.sha256}};
    }

    // A manifest of these files with a placeholder installer on a loopback port where nothing
    // listens, should a test ever fetch it.
    static nlohmann::json manifest(const std::vector<ManifestFile>& files,
                                   const std::string& version = "1.0.0") {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& file : files)
            list.push_back(entry(file));
        return {{"version", version},
                {"launcher_version", nullptr},
                {"installer",
                 {{"url", "https://127.0.0.1:9/setup.exe"},
                  {"size", 1},
                  {"sha256", std::string(64, '0')}}},
                {"files", list}};
    }

    // Publishes the body with this header (or none) as "X-FH-Signature".
    void publish_raw(std::string body, std::optional<std::string> signature, int status = 200) {
        site::Fields headers;
        if (signature) headers.emplace_back("X-FH-Signature", *signature);
        publish_raw(std::move(body), std::move(headers), status);
    }

    // Publishes the body with exactly these headers.
    void publish_raw(std::string body, site::Fields headers, int status = 200) {
        auto reply = site::Reply::text(status, std::move(body), "application/json");
        reply.headers = std::move(headers);
        std::lock_guard lock(answer_->mutex);
        answer_->reply = std::move(reply);
    }

    // Publishes the text signed with the release's key.
    void publish_text(const std::string& body) { publish_raw(body, key_.sign_text(body)); }
    void publish(const nlohmann::json& manifest) { publish_text(manifest.dump()); }
    void no_release() { publish_raw(R"({"error":"none"})", std::nullopt, 404); }

    std::size_t requests(const std::string& path) { return site_->requests("GET", path).size(); }

  private:
    struct Current {
        std::mutex mutex;
        site::Reply reply;
    };
    TestSite site_;
    TestKey key_;
    std::shared_ptr<Current> answer_;
};

}  // namespace fh::test
