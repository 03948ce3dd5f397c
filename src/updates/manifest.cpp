#include "updates/manifest.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "updates/release_names.h"
#include "updates/signature.h"
#include "web/http.h"

namespace fh {

namespace {

using nlohmann::json;

constexpr const char* manifest_path = "/api/client/manifest/stable";
// A release of a hundred thousand files signs about 20 MB; anything past this is not one.
constexpr std::size_t manifest_cap = 64 << 20;

enum class Role { manifest, installer, files, file, other };

constexpr std::array manifest_keys{"version", "launcher_version", "installer", "files"};
constexpr std::array installer_keys{"url", "size", "sha256"};
constexpr std::array file_keys{"path", "url", "size", "sha256"};

bool listed(Role role, const std::string& key) {
    auto in = [&](const auto& keys) { return std::ranges::find(keys, key) != keys.end(); };
    switch (role) {
        case Role::manifest:
            return in(manifest_keys);
        case Role::installer:
            return in(installer_keys);
        case Role::file:
            return in(file_keys);
        default:
            return false;
    }
}

// The JSON parser keeps the last of two equal keys without a word; this watches the parse
// and notes a listed key that comes twice in the object that lists it.
class DuplicateWatch {
  public:
    bool operator()(int, json::parse_event_t event, const json& parsed) {
        using Event = json::parse_event_t;
        switch (event) {
            case Event::object_start:
                frames_.push_back({child_role(true), {}, {}});
                break;
            case Event::array_start:
                frames_.push_back({child_role(false), {}, {}});
                break;
            case Event::object_end:
            case Event::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case Event::key: {
                auto& frame = frames_.back();
                frame.last_key = parsed.get<std::string>();
                if (listed(frame.role, frame.last_key)) {
                    if (std::ranges::find(frame.seen, frame.last_key) != frame.seen.end()) {
                        found_ = true;
                    } else {
                        frame.seen.push_back(frame.last_key);
                    }
                }
                break;
            }
            case Event::value:
                break;
        }
        return true;
    }

    bool found() const { return found_; }

  private:
    struct Frame {
        Role role;
        std::string last_key;
        std::vector<std::string> seen;
    };

    Role child_role(bool object) const {
        if (frames_.empty()) return object ? Role::manifest : Role::other;
        const auto& parent = frames_.back();
        if (parent.role == Role::manifest && object && parent.last_key == "installer")
            return Role::installer;
        if (parent.role == Role::manifest && !object && parent.last_key == "files")
            return Role::files;
        if (parent.role == Role::files && object) return Role::file;
        return Role::other;
    }

    std::vector<Frame> frames_;
    bool found_ = false;
};

bool read_string(const json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// A non-negative integer within 64 bits; fractions and exponent forms are no integers.
bool read_size(const json& object, const char* key, std::uint64_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_number_unsigned()) {
        out = it->get<std::uint64_t>();
        return true;
    }
    if (it->is_number_integer() && it->get<std::int64_t>() == 0) {  // written "-0"
        out = 0;
        return true;
    }
    return false;
}

bool read_file_entry(const json& value, ManifestFile& file) {
    return value.is_object() && read_string(value, "path", file.path) &&
           read_string(value, "url", file.url) && read_size(value, "size", file.size) &&
           read_string(value, "sha256", file.sha256);
}

}  // namespace

Result<Manifest> read_manifest(std::string_view body) {
    // The parser would skip a byte-order mark; only white space may surround the value.
    if (body.starts_with("\xEF\xBB\xBF")) return fail(unreadable_text);
    DuplicateWatch watch;
    json value = json::parse(body.begin(), body.end(), std::ref(watch), false);
    if (value.is_discarded() || watch.found() || !value.is_object()) return fail(unreadable_text);

    Manifest manifest;
    if (!read_string(value, "version", manifest.version)) return fail(unreadable_text);
    if (auto it = value.find("launcher_version"); it != value.end() && !it->is_null()) {
        if (!it->is_string()) return fail(unreadable_text);
        manifest.launcher_version = it->get<std::string>();
    }
    auto installer = value.find("installer");
    if (installer == value.end() || !installer->is_object() ||
        !read_string(*installer, "url", manifest.installer.url) ||
        !read_size(*installer, "size", manifest.installer.size) ||
        !read_string(*installer, "sha256", manifest.installer.sha256)) {
        return fail(unreadable_text);
    }
    auto files = value.find("files");
    if (files == value.end() || !files->is_array()) return fail(unreadable_text);
    for (const auto& entry : *files) {
        ManifestFile file;
        if (!read_file_entry(entry, file)) return fail(unreadable_text);
        manifest.files.push_back(std::move(file));
    }
    return manifest;
}

bool path_allowed(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // Control characters have no place in a file name and could cut it short (NUL).
    for (unsigned char c : path) {
        if (c == ':' || c < 0x20 || c == 0x7F) return false;
    }
    std::size_t start = 0;
    for (;;) {
        auto end = path.find_first_of("/\\", start);
        auto piece = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

Result<std::optional<Manifest>> fetch_manifest(const Config& config) {
    auto client = web::Client::make(config);
    if (!client) return fail(client.error());

    long status = 0;
    std::optional<Signature> signature;
    std::string body;
    web::Request request;
    request.url = client->site_url(manifest_path);
    request.body_cap = manifest_cap;
    auto head = client->stream(
        request,
        [&](const web::Head& h) {
            status = h.status;
            if (status < 200 || status > 299) return false;
            if (const auto* header = h.first("X-FH-Signature")) signature = read_signature(*header);
            return signature.has_value();
        },
        [&](std::string_view piece) {
            body.append(piece);
            return true;
        });
    if (!head && head.error().fault == web::Fault::no_answer) {
        return fail(web::no_answer_text(head.error()));
    }
    if (status == 404) return std::optional<Manifest>();
    if (status < 200 || status > 299) return fail(web::answered_text(status));
    if (!signature) return fail(not_signed_text);
    if (!head) return fail(head.error().text);

    if (auto proven = verify_signature(body, *signature, config.update_key); !proven)
        return fail(proven.error());
    auto manifest = read_manifest(body);
    if (!manifest) return fail(manifest.error());
    for (const auto& file : manifest->files) {
        if (!path_allowed(file.path)) return fail(outside_text);
    }
    // Two paths for one file would be downloaded in turn and never both be in place.
    if (auto clash = release_names_clash(manifest->files)) return fail(*clash);
    return std::optional<Manifest>(std::move(*manifest));
}

}  // namespace fh
