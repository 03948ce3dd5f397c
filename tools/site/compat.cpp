#include "compat.h"

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <vector>

#include "html.h"
#include "site.h"

namespace fh::site {

namespace {

struct Reports {
    std::mutex mutex;
    std::vector<nlohmann::json> received;
};

Reply take(Reports& reports, const Received& request) {
    auto report = nlohmann::json::parse(request.body, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        return Reply::json({{"error", "a compatibility report is a JSON object"}}, 422);
    }
    std::lock_guard lock(reports.mutex);
    reports.received.push_back(std::move(report));
    return Reply::json({{"ok", true}});
}

Reply show(Reports& reports) {
    std::string rows;
    {
        std::lock_guard lock(reports.mutex);
        for (auto it = reports.received.rbegin(); it != reports.received.rend(); ++it)
            rows += fmt::format("<li><code>{}</code></li>", html_escape(it->dump()));
    }
    auto content = rows.empty() ? std::string("<h1>No compatibility reports yet.</h1>")
                                : "<h1>Compatibility reports</h1><ul>" + rows + "</ul>";
    return Reply::text(200, html_page("Compatibility reports", content),
                       "text/html; charset=utf-8");
}

}  // namespace

void add_compat_routes(Site& site) {
    auto reports = std::make_shared<Reports>();
    site.route("POST", "/api/v1/launcher/compat",
               [reports](const Received& request) { return take(*reports, request); });
    site.route("GET", "/compat", [reports](const Received&) { return show(*reports); });
}

}  // namespace fh::site
