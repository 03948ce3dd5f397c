#include "crash.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <mutex>

#include "account.h"
#include "html.h"
#include "platform/sha256.h"
#include "site.h"

namespace fh::site {

namespace {

constexpr const char* upload_path = "/api/v1/launcher/crash";
constexpr const char* page_path = "/crashes";
// Text parts longer than this are shown cut on the page; the whole text is kept.
constexpr std::size_t shown_text = 4096;

struct Upload {
    std::size_t id = 0;
    std::chrono::system_clock::time_point at;
    std::vector<Part> parts;
};

class Uploads {
  public:
    std::size_t add(std::chrono::system_clock::time_point at, std::vector<Part> parts) {
        std::lock_guard lock(mutex_);
        all_.push_back({all_.size() + 1, at, std::move(parts)});
        return all_.size();
    }
    std::vector<Upload> all() const {
        std::lock_guard lock(mutex_);
        return all_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Upload> all_;
};

Reply receive(const Accounts& accounts, Uploads& uploads, const Received& request) {
    auto token = request.bearer();
    if (!token || !accounts.valid(*token)) {
        return Reply::json({{"error", "Sign in to send crash reports."}}, 401);
    }
    if (request.part("kind") == nullptr || request.part("happened_at") == nullptr) {
        return Reply::json({{"error", "A crash report needs its kind and time."}}, 422);
    }
    auto id = uploads.add(request.at, request.parts);
    return Reply::json({{"id", id}}, 201);
}

std::string part_row(const Part& part) {
    if (!part.filename.empty()) {
        return fmt::format(
            "<tr><th>{}</th><td>file {} · {} bytes · SHA-256 <code>{}</code></td></tr>",
            html_escape(part.name), html_escape(part.filename), part.content.size(),
            sha256_hex(part.content));
    }
    std::string_view shown(part.content);
    bool cut = shown.size() > shown_text;
    if (cut) shown = shown.substr(shown.size() - shown_text);
    return fmt::format(
        "<tr><th>{}</th><td><pre style=\"white-space: pre-wrap; word-break: "
        "break-all\">{}{}</pre></td></tr>",
        html_escape(part.name),
        cut ? fmt::format("… ({} bytes, the end shown)\n", part.content.size()) : "",
        html_escape(shown));
}

Reply page(const Uploads& uploads) {
    auto all = uploads.all();
    std::string content = fmt::format("<h1>Crash reports</h1><p>{} received.</p>", all.size());
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        content += fmt::format("<h2>#{} · {:%Y-%m-%d %H:%M:%S} UTC</h2><table>", it->id,
                               std::chrono::floor<std::chrono::seconds>(it->at));
        for (const auto& part : it->parts)
            content += part_row(part);
        content += "</table>";
        for (const auto& part : it->parts) {
            if (part.name == "dump" && !part.filename.empty()) {
                content += fmt::format("<p><a href=\"{}/{}/crash.dmp\">Download the dump</a></p>",
                                       page_path, it->id);
            }
        }
    }
    return Reply::text(200, html_page("Crash reports", content), "text/html; charset=utf-8");
}

// "/crashes/{id}/crash.dmp"
Reply dump(const Uploads& uploads, const Received& request) {
    std::string_view rest(request.path);
    rest.remove_prefix(std::string_view(page_path).size() + 1);
    std::size_t id = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    if (error == std::errc() && std::string_view(end, rest.data() + rest.size()) == "/crash.dmp") {
        for (const auto& upload : uploads.all()) {
            if (upload.id != id) continue;
            for (const auto& part : upload.parts) {
                if (part.name == "dump" && !part.filename.empty())
                    return Reply::text(200, part.content, "application/octet-stream");
            }
        }
    }
    return Reply::json({{"error", "not found"}}, 404);
}

}  // namespace

void add_crash_routes(Site& site) {
    auto uploads = std::make_shared<Uploads>();
    Accounts& accounts = site.accounts();
    site.route("POST", upload_path, [&accounts, uploads](const Received& request) {
        return receive(accounts, *uploads, request);
    });
    site.route("GET", page_path, [uploads](const Received&) { return page(*uploads); });
    site.route("GET", std::string(page_path) + "/*",
               [uploads](const Received& request) { return dump(*uploads, request); });
}

}  // namespace fh::site
