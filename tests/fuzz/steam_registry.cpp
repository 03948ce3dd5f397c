// Steam for Linux's registry file (~/.steam/registry.vdf) through user_registry_value. Every
// value found, written back in Steam's own form, must read the same.
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "harness.h"
#include "steam/registry.h"

namespace {

using fh::fuzz::check;
using fh::platform::RegistryValue;

struct Lookup {
    std::vector<std::string> key;
    const char* name;
};

const Lookup lookups[] = {
    {{"Software", "Valve", "Steam"}, "SteamPath"},
    {{"Software", "Valve", "Steam", "ActiveProcess"}, "pid"},
    {{"Software", "Valve", "Steam", "ActiveProcess"}, "ActiveUser"},
};

std::string in_quotes(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const auto& piece : pieces)
        out += (out.empty() ? "" : "\\") + piece;
    return out;
}

std::string written(const Lookup& lookup, const RegistryValue& value) {
    std::string text;
    if (const auto* s = std::get_if<std::string>(&value)) text = *s;
    if (const auto* n = std::get_if<std::uint32_t>(&value)) text = std::to_string(*n);
    std::vector<std::string> path = {"Registry", "HKCU"};
    path.insert(path.end(), lookup.key.begin(), lookup.key.end());
    std::string file;
    for (const auto& piece : path)
        file += fmt::format("{}\n{{\n", in_quotes(piece));
    file += fmt::format("\t{}\t\t{}\n", in_quotes(lookup.name), in_quotes(text));
    for (std::size_t i = 0; i < path.size(); ++i)
        file += "}\n";
    return file;
}

const std::filesystem::path& registry_file() {
    static const std::filesystem::path file = [] {
        auto home = fh::fuzz::scratch() / "home";
        std::filesystem::create_directories(home / ".steam");
        ::setenv("HOME", home.c_str(), 1);
        return home / ".steam" / "registry.vdf";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& file = registry_file();
    fh::fuzz::write(file, fh::fuzz::bytes(data, size));
    std::vector<std::pair<const Lookup*, RegistryValue>> found;
    for (const auto& lookup : lookups) {
        if (auto value = fh::platform::user_registry_value(joined(lookup.key), lookup.name))
            found.emplace_back(&lookup, *value);
    }
    for (const auto& [lookup, value] : found) {
        check(!std::holds_alternative<fh::platform::OtherType>(value),
              "the file holds only text and numbers");
        fh::fuzz::write(file, written(*lookup, value));
        auto again = fh::platform::user_registry_value(joined(lookup->key), lookup->name);
        check(again == value, "a value written back in Steam's form reads the same");
    }
    return 0;
}
