#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace fh::test {

// A temporary user profile: HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, LOCALAPPDATA, the
// temporary folder's variables and the user variables point into a fresh folder for the life
// of the object, and come back after.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    // The launcher's data folder inside the sandbox.
    const std::filesystem::path& data() const { return data_; }

    // Sets (or with nothing, unsets) a variable until the sandbox ends.
    void set_env(const std::string& name, const std::optional<std::string>& value);

    static void write(const std::filesystem::path& path, std::string_view bytes);
    static std::string read(const std::filesystem::path& path);

  private:
    std::filesystem::path root_;
    std::filesystem::path data_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace fh::test
