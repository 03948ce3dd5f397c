// The launcher's side of the update figures, a process of its own like its anchors:
//   fernhaulers-bench-updates hash LIST        needed_files over the client folder's files
//   fernhaulers-bench-updates download URL CA SIZE SHA256 DESTINATION
// Exit code 0 only when the launcher's code gave the expected result.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/app_handle.h"
#include "core/config.h"
#include "inputs.h"
#include "updates/client_package.h"
#include "updates/download.h"

namespace {

// Progress events go nowhere: the figure is the transfer.
class QuietApp final : public fh::AppHandle {
  public:
    fh::Window* find_window(std::string_view) override { return nullptr; }
    void send_event(std::string_view, const nlohmann::ordered_json&) override {}
    fh::Result<void> open_url(const std::string&) override { return {}; }
    void exit(int) override {}
};

int hash(const char* list) {
    auto files = fh::bench::read_list(list);
    if (!files) {
        std::fprintf(stderr, "%s\n", files.error().c_str());
        return 1;
    }
    std::vector<fh::ManifestFile> manifest;
    for (const auto& file : *files)
        manifest.push_back(
            {.path = file.path, .url = "", .size = file.size, .sha256 = file.sha256});
    // Every file is in place, so a correct hash leaves nothing to fetch.
    auto needed = fh::needed_files(manifest);
    if (!needed.empty()) {
        std::fprintf(stderr, "%zu files hashed wrong\n", needed.size());
        return 1;
    }
    return 0;
}

int download(char** args) {
    fh::Config config = fh::build_config();
    config.ca_file = args[1];
    QuietApp app;
    fh::UpdateRun run(app);
    run.total = std::strtoull(args[2], nullptr, 10);
    std::filesystem::path destination = args[4];
    auto done = fh::download_verified(config,
                                      {.url = args[0],
                                       .destination = destination,
                                       .temporary = destination.string() + ".part",
                                       .size = run.total,
                                       .sha256 = args[3]},
                                      run);
    if (!done) {
        std::fprintf(stderr, "%s\n", done.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "hash" && argc == 3) return hash(argv[2]);
    if (mode == "download" && argc == 7) return download(argv + 2);
    std::fprintf(stderr,
                 "usage: fernhaulers-bench-updates hash LIST | download URL CA SIZE SHA256 "
                 "DESTINATION\n");
    return 2;
}
