// fh-demo-steam HOME STEAM_PID: writes the demo's signed-in Steam and its game under HOME
// (see support/demo_steam.h) and prints the game folder.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>

#include "support/demo_steam.h"

int main(int argc, char** argv) {
    pid_t pid = 0;
    std::string_view pid_text = argc == 3 ? argv[2] : "";
    auto [end, error] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
    if (argc != 3 || error != std::errc() || end != pid_text.data() + pid_text.size() || pid <= 0) {
        std::fputs("usage: fh-demo-steam HOME STEAM_PID\n", stderr);
        return 2;
    }
    try {
        auto game = fh::test::write_demo_steam(argv[1], pid);
        std::printf("%s\n", game.c_str());
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "fh-demo-steam: %s\n", failure.what());
        return 1;
    }
}
