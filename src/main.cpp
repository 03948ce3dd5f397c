// The launcher: one window hosting the page, which drives everything through commands.
#include <cstdio>
#include <string_view>

#include "core/config.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    fh::Config config = fh::build_config();
    fh::shell::Options options;
    // The launcher takes no arguments; WebKitWebDriver starts development builds with this one.
    for (int i = 1; i < argc; ++i) {
        if (config.development && std::string_view(argv[i]) == "--automation") {
            options.automation = true;
        }
    }
    std::string reason = fh::shell::run(config, options);
    std::fprintf(stderr, "the launcher could not start: %s\n", reason.c_str());
    return 1;
}
