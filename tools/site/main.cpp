// fernhaulers-site: the stand-in web site of the service, for development and the demo.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "site.h"

namespace {

constexpr const char* usage =
    "usage: fernhaulers-site --state FOLDER [--port N] [--auto-approve SECONDS] [--no-release]\n"
    "                        [--launcher-version VERSION] [--file-seconds SECONDS]\n"
    "                        [--manifest-seconds SECONDS] [--starter PROGRAM]\n"
    "                        [--installer PROGRAM]\n"
    "  --state         folder for the site's CA (ca.pem, ca-key.pem), made on first run\n"
    "  --port          port on 127.0.0.1; 0 (the default) takes any free one\n"
    "  --auto-approve  approve every sign-in this many seconds after it is first seen\n"
    "  --no-release    publish no client package release (the manifest answers 404)\n"
    "  --launcher-version  name this launcher version in the release, so older launchers\n"
    "                  download the installer and hand over to it\n"
    "  --file-seconds  spread each client package file over this many seconds\n"
    "  --manifest-seconds  answer the release manifest after this many seconds\n"
    "  --starter       the package's game starter, in place of the shell script (a Windows\n"
    "                  program for a launcher running under Wine)\n"
    "  --installer     the launcher installer, in place of the script (a real installer for\n"
    "                  a launcher running under Wine)\n";

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "fernhaulers-site: %s\n%s", message.c_str(), usage);
    std::exit(2);
}

long number(std::string_view text, long max, std::string_view option) {
    long value = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
        usage_error(std::string(option) + " needs a number from 0 to " + std::to_string(max));
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    fh::site::Site::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--no-release") {
            options.no_release = true;
            continue;
        }
        if (i + 1 >= argc) usage_error(std::string(arg) + " needs a value");
        std::string_view value = argv[++i];
        if (arg == "--state") {
            options.state = std::string(value);
        } else if (arg == "--port") {
            options.port = static_cast<std::uint16_t>(number(value, 65535, arg));
        } else if (arg == "--file-seconds") {
            options.file_trickle = std::chrono::seconds(number(value, 3600, arg));
        } else if (arg == "--manifest-seconds") {
            options.manifest_delay = std::chrono::seconds(number(value, 3600, arg));
        } else if (arg == "--launcher-version") {
            options.launcher_version = std::string(value);
        } else if (arg == "--starter") {
            auto starter = fh::read_file(std::string(value));
            if (!starter) usage_error("--starter: " + starter.error().text);
            options.starter = std::move(*starter);
        } else if (arg == "--installer") {
            auto installer = fh::read_file(std::string(value));
            if (!installer) usage_error("--installer: " + installer.error().text);
            options.installer = std::move(*installer);
        } else if (arg == "--auto-approve") {
            options.auto_approve = std::chrono::seconds(number(value, 86400, arg));
        } else {
            usage_error("unknown option " + std::string(arg));
        }
    }
    if (options.state.empty()) usage_error("--state is required");

    // Stop cleanly on Ctrl-C or a termination request.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    auto site = fh::site::Site::start(options);
    if (!site) {
        std::fprintf(stderr, "fernhaulers-site: %s\n", site.error().c_str());
        return 1;
    }
    std::printf("fernhaulers-site listening on %s\nCA certificate: %s\n", (*site)->url().c_str(),
                (*site)->ca_file().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
