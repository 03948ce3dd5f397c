#include "platform/linux/child_start.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"

extern char** environ;

namespace fh::platform {

namespace {

// Written only at start-up, before any other thread runs.
std::vector<std::string>& own_variables() {
    static std::vector<std::string> names;
    return names;
}

// True when an environment entry ("NAME=value") sets that variable.
bool sets(std::string_view entry, std::string_view name) {
    return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

bool is_own(std::string_view entry) {
    for (const auto& name : own_variables())
        if (sets(entry, name)) return true;
    return false;
}

}  // namespace

void set_own_environment(const char* name, const char* value) {
    if (std::getenv(name) != nullptr) return;
    ::setenv(name, value, 0);
    own_variables().emplace_back(name);
}

std::vector<char*> argument_vector(const char* program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::vector<char*> child_environment() {
    std::vector<std::string> none;
    return child_environment({}, none);
}

std::vector<char*> child_environment(const ChildVariables& extra,
                                     std::vector<std::string>& storage) {
    auto replaced = [&extra](std::string_view entry) {
        for (const auto& [name, value] : extra)
            if (sets(entry, name)) return true;
        return false;
    };
    std::vector<char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!is_own(*entry) && !replaced(*entry)) entries.push_back(*entry);
    }
    storage.clear();
    for (const auto& [name, value] : extra)
        storage.push_back(name + "=" + value);
    for (auto& entry : storage)
        entries.push_back(entry.data());
    entries.push_back(nullptr);
    return entries;
}

}  // namespace fh::platform
