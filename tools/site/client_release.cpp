#include "client_release.h"

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/client_package.h"
#include "platform/sha256.h"
#include "release.h"
#include "site.h"
#include "update_key.h"

namespace fh::site {

namespace {

constexpr const char* manifest_path = "/api/client/manifest/stable";
constexpr const char* files_prefix = "/files/client/";
constexpr const char* launcher_prefix = "/files/launcher/";

struct PackageFile {
    std::string path;
    std::string bytes;
    std::string sha256;
};

// Bytes that look like packed game data: a fixed pseudo-random stream per file.
std::string generated(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < size; i += 8) {
        // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t k = 0; k < 8 && i + k < size; ++k)
            bytes[i + k] = static_cast<char>(z >> (8 * k));
    }
    return bytes;
}

PackageFile package_file(std::string path, std::string bytes) {
    auto digest = sha256_hex(bytes);
    return {std::move(path), std::move(bytes), std::move(digest)};
}

// Made on the first request that needs it, so sites that never serve it pay nothing.
class Release {
  public:
    explicit Release(const Site::Options& options) : options_(options) {}

    const std::vector<PackageFile>& files() {
        std::call_once(made_, [&] {
            constexpr std::size_t mib = 1024 * 1024;
            files_.push_back(package_file(std::string(client_package::starter),
                                          options_.starter.value_or(starter_script())));
            files_.push_back(package_file("Fernhaulers_Client.dll", generated(4 * mib, 1)));
            auto packed = [](std::string_view name) {
                return fmt::format("{}/{}", client_package::packages_folder, name);
            };
            files_.push_back(package_file(packed("base.dat"), generated(20 * mib, 2)));
            files_.push_back(package_file(packed("maps.dat"), generated(12 * mib, 3)));
            files_.push_back(package_file(packed("vehicles.dat"), generated(6 * mib + 123, 4)));
            installer_ =
                package_file(installer_name(), options_.installer.value_or(installer_script()));
        });
        return files_;
    }

    const PackageFile& installer() {
        files();
        return installer_;
    }

    std::string installer_name() const {
        return fmt::format("Fernhaulers-Setup-{}.exe", release_version);
    }

    nlohmann::json manifest(const std::string& site_url) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& file : files()) {
            list.push_back({{"path", file.path},
                            {"url", site_url + files_prefix + release_version + "/" + file.path},
                            {"size", file.bytes.size()},
                            {"sha256", file.sha256}});
        }
        return {{"version", release_version},
                {"launcher_version", options_.launcher_version
                                         ? nlohmann::json(*options_.launcher_version)
                                         : nlohmann::json(nullptr)},
                {"installer",
                 {{"url", site_url + launcher_prefix + installer().path},
                  {"size", installer().bytes.size()},
                  {"sha256", installer().sha256}}},
                {"files", list}};
    }

  private:
    Site::Options options_;
    std::once_flag made_;
    std::vector<PackageFile> files_;
    PackageFile installer_;
};

Reply file_reply(const PackageFile& file, std::chrono::milliseconds trickle) {
    auto reply = Reply::text(200, file.bytes, "application/octet-stream");
    reply.trickle = trickle;
    return reply;
}

}  // namespace

std::string installer_script() {
    return "#!/bin/sh\n"
           "# Stand-in launcher installer: records that it ran, with its arguments.\n"
           "printf '%s\\n' \"$*\" >> \"$0.ran\"\n";
}

void add_release_routes(Site& site) {
    auto release = std::make_shared<Release>(site.options());
    if (site.options().no_release) {
        site.route("GET", manifest_path, [](const Received&) {
            return Reply::json({{"error", "no release published"}}, 404);
        });
        return;
    }
    auto key = std::make_shared<Result<UpdateKey>>(UpdateKey::load_or_make(site.options().state));
    std::string site_url = site.url();
    auto delay = site.options().manifest_delay;
    site.route("GET", manifest_path, [release, key, site_url, delay](const Received&) {
        if (!*key) return Reply::json({{"error", key->error()}}, 500);
        auto reply = Reply::json(release->manifest(site_url));
        auto signature = (*key)->sign_base64(reply.body);
        if (!signature) return Reply::json({{"error", signature.error()}}, 500);
        reply.headers.emplace_back("X-FH-Signature", *signature);
        reply.delay = delay;
        return reply;
    });
    auto trickle = site.options().file_trickle;
    site.route("GET", std::string(files_prefix) + "*", [release, trickle](const Received& request) {
        std::string prefix = std::string(files_prefix) + release_version + "/";
        for (const auto& file : release->files()) {
            if (request.path == prefix + file.path) return file_reply(file, trickle);
        }
        return Reply::json({{"error", "no such file"}}, 404);
    });
    site.route("GET", std::string(launcher_prefix) + "*", [release](const Received& request) {
        if (request.path == launcher_prefix + release->installer_name())
            return file_reply(release->installer(), std::chrono::milliseconds(0));
        return Reply::json({{"error", "no such file"}}, 404);
    });
}

}  // namespace fh::site
