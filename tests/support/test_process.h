#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fh::test {

// The stand-in game program (tests/helpers/game_stand_in.cpp): it maps the files named after
// "--map", takes the short name given after "--comm" and waits until its input closes.
std::filesystem::path game_stand_in();

// Copies the stand-in game program to `path` (creating its folder) and answers `path`.
std::filesystem::path copy_game_stand_in(const std::filesystem::path& path);

// A child process that lives as long as this object: started with its standard input and
// output on pipes, ready once it has printed its first line, killed and reaped at the end.
class TestProcess {
  public:
    // `argv0` replaces the program path as the first argument when given.
    TestProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::optional<std::string>& argv0 = std::nullopt);
    ~TestProcess();
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Ends the process and reaps it; nothing happens when it was already stopped.
    void stop();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
};

}  // namespace fh::test
