// The launcher: one window hosting the page, which drives everything through commands.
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
    fh::shell::report_start_failure(fh::shell::run(config, options));
    return 1;
}
