// fh-demo-drive --shots FOLDER: plays the launcher's whole flow through its window against the
// stand-in site that ./x demo --headless started, one line per phase, a screenshot of each in
// FOLDER. Exits 0 once the site lists the report, 1 with the phase that was not reached.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "core/config.h"
#include "e2e/flow.h"
#include "e2e/webdriver.h"
#include "web/http.h"

namespace {

// The site's crash page, which lists every report it received.
std::string crash_page() {
    auto client = fh::web::Client::make(fh::build_config());
    if (!client) return {};
    auto answer = client->send({.url = client->site_url("/crashes")});
    return answer && answer->status() == 200 ? answer->body : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--shots") {
        std::fputs("usage: fh-demo-drive --shots FOLDER\n", stderr);
        return 2;
    }
    std::filesystem::path shots = argv[2];
    std::printf("demo: screenshots go to %s\n", shots.c_str());
    int number = 0;
    try {
        fh::test::WebDriver driver;
        fh::test::Session session(driver);
        fh::test::Flow flow(
            session, shots, [&](const std::string& phase, const std::string& shown) {
                std::printf("demo: %d. %s: %s\n", ++number, phase.c_str(), shown.c_str());
                std::fflush(stdout);
            });
        flow.all();
        auto page = crash_page();
        if (page.find("<p>1 received.</p>") == std::string::npos ||
            page.find("<th>dump</th>") == std::string::npos) {
            std::puts("demo: failed: the site's crash page does not list the report with its dump");
            return 1;
        }
        std::printf("demo: %d. report on the site: https://127.0.0.1:47800/crashes lists it\n",
                    ++number);
        std::puts("demo: every phase reached");
        return 0;
    } catch (const fh::test::PhaseMissed& missed) {
        std::printf("demo: failed at \"%s\": %s\n", missed.phase.c_str(), missed.what());
    } catch (const std::exception& error) {
        std::printf("demo: failed after phase %d: %s\n", number, error.what());
    }
    return 1;
}
