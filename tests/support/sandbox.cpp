#include "support/sandbox.h"

#include <stdlib.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "data/data_folder.h"
#include "support/environment.h"

namespace fh::test {

namespace {

// A new folder of this process's own under the temporary folder.
std::filesystem::path fresh_folder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto name = "fh-test-" + std::to_string(random() % 1000000000000ULL);
        if (std::filesystem::create_directory(base / name)) return base / name;
    }
    throw std::runtime_error("no fresh temporary folder");
}

std::string utf8(const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

Sandbox::Sandbox() : root_(fresh_folder()) {
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(root_ / "tmp");
    // Linux's and Windows' names for the same folders, so the sandbox holds on either.
    set_env("HOME", utf8(home()));
    set_env("XDG_DATA_HOME", utf8(home() / ".local/share"));
    set_env("XDG_CONFIG_HOME", utf8(home() / ".config"));
    set_env("LOCALAPPDATA", utf8(home() / "AppData/Local"));
    set_env("TMPDIR", utf8(root_ / "tmp"));
    set_env("TEMP", utf8(root_ / "tmp"));
    set_env("TMP", utf8(root_ / "tmp"));
    set_env("USERPROFILE", std::nullopt);
    set_env("USERNAME", std::nullopt);
    auto folder = data_folder();
    if (!folder) throw std::runtime_error("the sandbox names no data folder");
    data_ = *folder;
}

Sandbox::~Sandbox() {
    for (const auto& [name, value] : saved_)
        set_environment(name, value);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void Sandbox::set_env(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.contains(name)) {
        const char* old = ::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    set_environment(name, value);
}

void Sandbox::write(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + path.string());
}

std::string Sandbox::read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("could not read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace fh::test
