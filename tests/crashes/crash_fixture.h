#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "support/sandbox.h"
#include "support/test_process.h"

namespace fh::test {

// A sandboxed profile with its crashes folder, and the processes crash evidence points at.
class CrashFolder {
  public:
    CrashFolder() { std::filesystem::create_directories(folder()); }

    Sandbox& sandbox() { return sandbox_; }
    std::filesystem::path folder() const { return sandbox_.data() / "logs" / "crashes"; }
    std::filesystem::path path(std::string_view name) const { return folder() / name; }

    // Writes a file of the crashes folder, last written `age` ago.
    void write(std::string_view name, std::string_view bytes,
               std::chrono::seconds age = std::chrono::seconds(0)) const {
        Sandbox::write(path(name), bytes);
        std::filesystem::last_write_time(path(name),
                                         std::filesystem::file_time_type::clock::now() - age);
    }
    void write_json(std::string_view name, const nlohmann::json& value,
                    std::chrono::seconds age = std::chrono::seconds(0)) const {
        write(name, value.dump(), age);
    }
    bool exists(std::string_view name) const { return std::filesystem::exists(path(name)); }
    nlohmann::json read_json(std::string_view name) const {
        return nlohmann::json::parse(Sandbox::read(path(name)));
    }
    void write_client_log(std::string_view bytes) const {
        Sandbox::write(sandbox_.data() / "logs" / "client.log", bytes);
    }
    void write_handled(const nlohmann::json& value) const {
        Sandbox::write(sandbox_.data() / "crash-reports.json", value.dump());
    }
    nlohmann::json read_handled() const {
        return nlohmann::json::parse(Sandbox::read(sandbox_.data() / "crash-reports.json"));
    }

  private:
    Sandbox sandbox_;
};

// A process that keeps running until the object ends; it is not the game.
class LiveProcess {
  public:
    LiveProcess() : process_(game_stand_in(), {}) {}
    unsigned pid() const { return static_cast<unsigned>(process_.pid()); }
    void stop() { process_.stop(); }

  private:
    TestProcess process_;
};

// The id of a process that has run and ended.
inline unsigned ended_pid() {
    LiveProcess process;
    auto pid = process.pid();
    process.stop();
    return pid;
}

// A running game: a stand-in program named like the game's executable.
class RunningGame {
  public:
    explicit RunningGame(const Sandbox& sandbox)
        : process_(copy_game_stand_in(sandbox.root() / "game" / "eurotrucks2.exe"), {}) {}
    void stop() { process_.stop(); }

  private:
    TestProcess process_;
};

inline std::string session_name(std::uint64_t number, unsigned pid) {
    return "session-" + std::to_string(number) + "-" + std::to_string(pid) + ".json";
}

}  // namespace fh::test
