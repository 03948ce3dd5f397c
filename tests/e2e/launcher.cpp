#include "e2e/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/eventually.h"

namespace fh::test {

namespace {

// A folder holding the tr_TR.UTF-8 locale, made once per build with localedef (Debian's
// locales), so the machine needs none generated.
std::filesystem::path turkish_locales() {
    auto folder = std::filesystem::path(FH_BINARY_DIR) / "locales";
    if (std::filesystem::exists(folder / "tr_TR.UTF-8")) return folder;
    // Made aside and moved into place, as tests running side by side may make it at once.
    auto aside = folder / (".making-" + std::to_string(::getpid()));
    std::filesystem::create_directories(aside);
    auto made = std::system(
        ("localedef -i tr_TR -f UTF-8 '" + (aside / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1")
            .c_str());
    if (made != 0) throw std::runtime_error("localedef could not make tr_TR.UTF-8");
    std::error_code ignored;
    std::filesystem::rename(aside / "tr_TR.UTF-8", folder / "tr_TR.UTF-8", ignored);
    std::filesystem::remove_all(aside, ignored);
    return folder;
}

}  // namespace

LauncherTest::LauncherTest() {
    sandbox.set_env("XDG_CACHE_HOME", (sandbox.home() / ".cache").string());
    // Players' systems are not English: the launcher runs on a Turkish one here. The page
    // speaks the system's language (WebKit takes it from the character type's locale), and
    // these tests read its English texts, so that one category is pinned to English.
    sandbox.set_env("LOCPATH", turkish_locales().string());
    sandbox.set_env("LANG", "tr_TR.UTF-8");
    sandbox.set_env("LC_ALL", std::nullopt);
    sandbox.set_env("LC_CTYPE", "C.UTF-8");
    auto bin = sandbox.root() / "bin";
    auto record = sandbox.root() / "opened.txt";
    Sandbox::write(bin / "xdg-open",
                   "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record.string() + "'\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    sandbox.set_env("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
}

WebDriver& LauncherTest::driver() {
    if (!driver_) driver_.emplace();
    return *driver_;
}

std::vector<std::string> LauncherTest::opened(std::size_t count) {
    std::vector<std::string> lines;
    eventually([&] {
        lines.clear();
        std::ifstream in(sandbox.root() / "opened.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines.size() >= count;
    });
    return lines;
}

std::string LauncherTest::output_of(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

}  // namespace fh::test
