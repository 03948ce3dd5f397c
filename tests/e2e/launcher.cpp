#include "e2e/launcher.h"

#include <cstdio>
#include <fstream>

#include "support/eventually.h"

namespace fh::test {

LauncherTest::LauncherTest() {
    sandbox.set_env("XDG_CACHE_HOME", (sandbox.home() / ".cache").string());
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
